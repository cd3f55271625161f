#include "localization/localize.h"

#include "util/recording_presenter.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

namespace {

TEST(DeferredXstr, QueuedUntilLookupsAreReady)
{
	test::ScopedValue<bool> not_ready(Xstr_inited, false);
	ZRK_string first = "unset";
	ZRK_string second = "unset";
	lcl_defer_xstr(&first, "First", 10);
	lcl_defer_xstr(&second, "Second", -1);
	EXPECT_EQ(first, "unset");
	EXPECT_EQ(second, "unset");

	Xstr_inited = true;
	lcl_deferred_xstr();
	EXPECT_EQ(first, "First");
	EXPECT_EQ(second, "Second");

	// Once ready, a request is resolved at once and nothing stays queued.
	ZRK_string third;
	lcl_defer_xstr(&third, "Third", 11);
	EXPECT_EQ(third, "Third");
	first = "changed";
	lcl_deferred_xstr();
	EXPECT_EQ(first, "changed");
}

TEST(DeferredXstr, ResolvingBeforeLookupsAreReadyIsAnAssertion)
{
	test::ScopedValue<bool> not_ready(Xstr_inited, false);
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	lcl_deferred_xstr();
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Tried to resolve delayed XSTR before XSTR init!"), std::string::npos);
}

} // namespace
