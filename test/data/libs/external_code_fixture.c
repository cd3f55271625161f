/* A shared library for the tests of run-time loaded code: one entry point with a known answer. */

int mivrel_fixture_answer(void)
{
	return 42;
}
