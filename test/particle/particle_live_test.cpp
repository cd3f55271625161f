// Live particles: the creation test, the two lists and the "particles" console command.

#include "particle_fixture.h"

#include "debugconsole/console.h"

#include <gtest/gtest.h>

namespace {

class LiveParticles : public test::ParticleTest {
  protected:
	static particle::particle at(float distance, float radius = 1.0f)
	{
		particle::particle part;
		part.pos = vm_make_vec(0.0f, 0.0f, distance);
		part.radius = radius;
		part.bitmap = 1;
		return part;
	}
	// The share of 4000 tries that the creation test keeps.
	static double kept(const particle::particle& part)
	{
		int passed = 0;
		for (int i = 0; i < 4000; ++i) {
			passed += particle::passes_creation_test(part) ? 1 : 0;
		}
		return passed / 4000.0;
	}
	static void run_console(const char* arguments)
	{
		Cp = arguments;
		dc_find_command("particles")->function();
	}
};

TEST_F(LiveParticles, CreationTestThinsOutDistantParticles)
{
	const struct {
		int detail;
		float distance;
		double expected;
	} cases[] = {
		{4, 1000.0f, 1.0},
		{4, 2000.0f, 0.5},
		{3, 1000.0f, 1.0 / (std::log2(2.5) + 1.0)},
	};
	for (const auto& c : cases) {
		Detail.num_particles = c.detail;
		EXPECT_NEAR(kept(at(c.distance)), c.expected, 0.03) << c.detail << " " << c.distance;
	}

	particle::particle missing = at(0.0f);
	missing.bitmap = -1;
	missing.nframes = 0;
	EXPECT_FALSE(particle::passes_creation_test(missing));
	missing.nframes = -1;
	EXPECT_TRUE(particle::passes_creation_test(missing));
}

TEST_F(LiveParticles, ListsAndKillAll)
{
	particle::create(at(0.0f));
	particle::WeakParticlePtr handle = particle::createPersistent(at(0.0f));
	EXPECT_FALSE(handle.expired());
	EXPECT_EQ(particle::get_particle_count(), 2u);
	particle::kill_all();
	EXPECT_EQ(particle::get_particle_count(), 0u);
	EXPECT_TRUE(handle.expired());

	particle::Particles_enabled = false;
	particle::create(at(0.0f));
	EXPECT_TRUE(particle::createPersistent(at(0.0f)).expired());
	EXPECT_EQ(particle::get_particle_count(), 0u);
}

TEST_F(LiveParticles, ConsoleCommand)
{
	Dc_output_lines.clear();
	particle::Particles_enabled = true;
	run_console("status");
	EXPECT_NE(Dc_output_lines.front().find("particles = TRUE"), std::string::npos);

	run_console("false");
	EXPECT_FALSE(particle::Particles_enabled);
	run_console("");
	EXPECT_TRUE(particle::Particles_enabled); // no argument switches them on
	run_console("");
	EXPECT_TRUE(particle::Particles_enabled);

	Dc_output_lines.clear();
	run_console("help");
	std::string text;
	for (const auto& line : Dc_output_lines) {
		text += line;
	}
	EXPECT_EQ(text, "\"Usage: particles [bool]\\nTurns particle system on/off.  If nothing passed, then toggles it.\\n\"");
	EXPECT_TRUE(particle::Particles_enabled);
}

} // namespace
