#include "globalincs/flagset.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

namespace {

enum class Wide { F0 = 0, F1, F2, F3, F32 = 32, NUM_VALUES = 33 };
using WideSet = flagset<Wide>;

enum class Small { A, B, C, D, NUM_VALUES };
using SmallSet = flagset<Small>;

enum class Big { First = 0, Last = 118, NUM_VALUES = 119 };

TEST(Flagset, SetRemoveAndTest)
{
	SmallSet set;
	EXPECT_TRUE(set.none());
	EXPECT_EQ(set.to_u64(), 0u);

	set.set(Small::A).set(Small::C);
	EXPECT_TRUE(set[Small::A]);
	EXPECT_FALSE(set[Small::B]);
	EXPECT_TRUE(set[Small::C]);

	SmallSet cleared = set;
	cleared.set(Small::A, false);
	SmallSet removed = set;
	removed.remove(Small::A);
	EXPECT_EQ(cleared, removed);
	EXPECT_FALSE(removed[Small::A]);

	SmallSet unchanged = removed;
	unchanged.remove(Small::B);
	EXPECT_EQ(unchanged, removed);

	set.reset();
	EXPECT_TRUE(set.none());
}

TEST(Flagset, ListConstruction)
{
	const SmallSet set{Small::A, Small::B, Small::A};
	EXPECT_EQ(set, (SmallSet{Small::A, Small::B}));
	EXPECT_EQ(set.count(), 2u);
	EXPECT_EQ(SmallSet(std::vector<Small>{Small::D}).to_u64(), 8u);
}

TEST(Flagset, AnySet)
{
	SmallSet set;
	EXPECT_FALSE(set.any_set(Small::A, Small::B, Small::C));
	set.set(Small::C);
	EXPECT_TRUE(set.any_set(Small::A, Small::B, Small::C));
	EXPECT_FALSE(set.any_set(Small::A));
}

TEST(Flagset, SetOperations)
{
	const SmallSet ab{Small::A, Small::B};
	const SmallSet bc{Small::B, Small::C};
	EXPECT_EQ(ab & bc, SmallSet{Small::B});
	EXPECT_EQ(ab | bc, (SmallSet{Small::A, Small::B, Small::C}));
	EXPECT_EQ(ab - bc, SmallSet{Small::A});
	EXPECT_EQ(ab ^ bc, (SmallSet{Small::A, Small::C}));
	EXPECT_EQ((~ab).count(), 2u);
}

TEST(Flagset, NumberRoundTrip)
{
	WideSet set;
	set.from_u64(0xFFFFFFFFFFFFFFFFull);
	EXPECT_EQ(set.to_u64(), 0x1FFFFFFFFull); // the low 33 bits
	EXPECT_TRUE(set[Wide::F32]);

	set.from_u64(5);
	EXPECT_TRUE(set[Wide::F0]);
	EXPECT_FALSE(set[Wide::F1]);
	EXPECT_TRUE(set[Wide::F2]);
}

TEST(Flagset, LastFlagOfAWideSet)
{
	WideSet set;
	set.set(Wide::F32);
	EXPECT_TRUE(set[Wide::F32]);

	flagset<Big> big;
	big.set(Big::Last);
	EXPECT_TRUE(big[Big::Last]);
	EXPECT_EQ(big.count(), 1u);
}

TEST(Flagset, OutOfRangeIsReportedAndThrown)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the assertion returns

	WideSet set{Wide::F1};
	EXPECT_THROW(set.set(static_cast<Wide>(33)), std::out_of_range);
	EXPECT_THROW(set.remove(static_cast<Wide>(40)), std::out_of_range);
	EXPECT_EQ(set, WideSet{Wide::F1});

	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_NE(presenter->clipboard[0].find("Assert: \"static_cast<size_t>(idx) < values.size()\"\n"
										   "File: flagset\nLine: 92\n"
										   "Invalid value passed to flagset::set(), get a stacktrace, a coder, an old "
										   "priest and a young priest.\n"),
		std::string::npos);
}

} // namespace
