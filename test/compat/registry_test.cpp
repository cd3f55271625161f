#include "registry/registry.h"

#include "util/test_environment.h"

#include <gtest/gtest.h>

namespace {

using compat::registry::Root;

class KeyStore : public ::testing::Test {
  protected:
	void SetUp() override { compat::registry::set_store_path(test::make_temp_folder("keystore") + "sub/registry.ini"); }
	void TearDown() override { compat::registry::set_store_path(""); }
};

TEST_F(KeyStore, ValuesSurviveTheFileAndIgnoreCase)
{
	const std::string awkward = "line one\nline [two] = \\three\r";
	ASSERT_TRUE(compat::registry::write_string(Root::LocalMachine, "Software\\Co\\App", "Text", awkward));
	ASSERT_TRUE(compat::registry::write_dword(Root::LocalMachine, "Software\\Co\\App\\Video", "Display", 7));

	EXPECT_EQ(compat::registry::read_string(Root::LocalMachine, "software\\co\\app", "text"), awkward);
	EXPECT_EQ(compat::registry::read_dword(Root::LocalMachine, "Software\\Co\\App\\VIDEO", "display"), 7u);
	EXPECT_FALSE(compat::registry::read_dword(Root::Users, "Software\\Co\\App\\Video", "Display"));
	EXPECT_FALSE(compat::registry::read_string(Root::LocalMachine, "Software\\Co\\App\\Video", "Display"));
	// A DWORD read of a string takes its first four bytes.
	ASSERT_TRUE(compat::registry::write_string(Root::LocalMachine, "K", "S", "AB"));
	EXPECT_EQ(compat::registry::read_dword(Root::LocalMachine, "K", "S"), 0x4241u);

	ASSERT_TRUE(compat::registry::write_dword(Root::LocalMachine, "Software\\Co\\App\\Video", "DISPLAY", 9));
	EXPECT_EQ(compat::registry::read_dword(Root::LocalMachine, "Software\\Co\\App\\Video", "Display"), 9u);
}

TEST_F(KeyStore, ParentKeysExistThroughTheirChildren)
{
	EXPECT_FALSE(compat::registry::key_exists(Root::LocalMachine, "Software\\Co"));
	ASSERT_TRUE(compat::registry::write_dword(Root::LocalMachine, "Software\\Co\\App\\Sound", "Quality", 1));
	EXPECT_TRUE(compat::registry::key_exists(Root::LocalMachine, "Software\\Co\\App"));
	EXPECT_TRUE(compat::registry::key_exists(Root::LocalMachine, "software\\co"));
	EXPECT_FALSE(compat::registry::key_exists(Root::LocalMachine, "Software\\Co\\Ap"));
	EXPECT_GT(compat::registry::key_last_write(Root::LocalMachine, "Software\\Co").value_or(0), 0);
}

TEST_F(KeyStore, UnwritableStoreFailsQuietly)
{
	compat::registry::set_store_path("/proc/no-such-folder/registry.ini");
	EXPECT_FALSE(compat::registry::write_dword(Root::LocalMachine, "K", "V", 1));
	EXPECT_FALSE(compat::registry::key_exists(Root::LocalMachine, "K"));
}

} // namespace
