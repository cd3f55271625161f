// Replays the model fuzzer's seeds and the inputs with which it once found a fault
// (test/data/model/fuzz).

#include "model_fixture.h"

#include "util/fuzz_inputs.h"
#include "util/model_walk.h"

namespace {

class ModelFuzzCorpus : public test::ModelTest {};

TEST_F(ModelFuzzCorpus, EveryInputIsReadWithoutAFault)
{
	start();
	const auto inputs = test::fuzz_inputs("brm", "model/fuzz");
	ASSERT_FALSE(inputs.empty());
	for (const auto& input : inputs) {
		SCOPED_TRACE(input.name);
		EXPECT_EQ(test::brm_walk(reinterpret_cast<const uint8_t*>(input.bytes.data()), input.bytes.size(),
					  game("")),
			"");
	}
}

} // namespace
