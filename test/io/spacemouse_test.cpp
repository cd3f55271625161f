#include "io/spacemouse.h"

#include "io/timer.h"
#include "mod_table/mod_table.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <vector>

namespace {

using namespace io::spacemouse;

using Report = std::vector<unsigned char>;

Report report16(unsigned char id, std::initializer_list<int> values)
{
	Report bytes{id};
	for (int v : values) {
		const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
		bytes.push_back(static_cast<unsigned char>(u & 0xFF));
		bytes.push_back(static_cast<unsigned char>(u >> 8));
	}
	return bytes;
}

// Reports waiting on a device; reads and their buffer sizes are counted.
struct FakeDevice {
	std::deque<Report> reports;
	int reads = 0;
	std::vector<size_t> lengths;
	int error_after_reports = 0; // a negative read instead of "nothing waits"
};

class FakeConnection : public HidConnection {
  public:
	explicit FakeConnection(FakeDevice* device) : m_device(device) {}
	int read(unsigned char* buffer, size_t length) override
	{
		++m_device->reads;
		m_device->lengths.push_back(length);
		if (m_device->reports.empty()) {
			return m_device->error_after_reports;
		}
		Report report = m_device->reports.front();
		m_device->reports.pop_front();
		const size_t n = std::min(length, report.size());
		std::copy_n(report.begin(), n, buffer);
		return static_cast<int>(n);
	}

  private:
	FakeDevice* m_device;
};

class FakeBackend : public HidBackend {
  public:
	FakeBackend(std::vector<HidDeviceInfo> list, std::map<ZRK_string, FakeDevice*> openable)
		: m_list(std::move(list)), m_openable(std::move(openable))
	{
	}
	ZRK_vector<HidDeviceInfo> enumerate() override
	{
		++enumerations;
		return m_list;
	}
	std::unique_ptr<HidConnection> open(const ZRK_string& path) override
	{
		opened.push_back(path);
		auto it = m_openable.find(path);
		return it == m_openable.end() ? nullptr : std::make_unique<FakeConnection>(it->second);
	}

	int enumerations = 0;
	std::vector<ZRK_string> opened;

  private:
	std::vector<HidDeviceInfo> m_list;
	std::map<ZRK_string, FakeDevice*> m_openable;
};

uint64_t Fake_us = 0;
uint64_t fake_counter()
{
	return Fake_us;
}

class SpaceMouseTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_us = 1'000'000;
		timer_set_counter_source(fake_counter, 1'000'000);
		timer_init();
		setNow(10);
	}
	void TearDown() override
	{
		spacemouse_set_hid_backend(nullptr);
		timer_set_counter_source(nullptr, 0);
	}
	static void setNow(uint64_t ms) { Fake_us = 1'000'000 + ms * 1000; }

	// One device of the given model, opened through a fake back end.
	FakeBackend* install(int vendor, int product)
	{
		auto backend = std::make_unique<FakeBackend>(
			std::vector<HidDeviceInfo>{{vendor, product, "dev"}}, std::map<ZRK_string, FakeDevice*>{{"dev", &m_device}});
		FakeBackend* raw = backend.get();
		spacemouse_set_hid_backend(std::move(backend));
		return raw;
	}

	FakeDevice m_device;
};

TEST_F(SpaceMouseTest, ProtocolZeroReportsSetTranslationAndRotationSeparately)
{
	install(0x046D, 0xC626);
	SpaceMouse* mouse = spacemouse_get();
	ASSERT_NE(mouse, nullptr);
	m_device.reports = {report16(1, {150, -150, 300}), report16(2, {-350, 700, 35}), report16(7, {1, 1, 1})};
	const SpaceMouseMovement& m = mouse->getMovement();
	EXPECT_FLOAT_EQ(m.translation.x, 1.0f);
	EXPECT_FLOAT_EQ(m.translation.y, 1.0f);
	EXPECT_FLOAT_EQ(m.translation.z, -2.0f);
	EXPECT_FLOAT_EQ(m.rotation.x, 1.0f);
	EXPECT_FLOAT_EQ(m.rotation.y, 2.0f);
	EXPECT_FLOAT_EQ(m.rotation.z, 0.1f);
	EXPECT_EQ(m_device.lengths.front(), 7u);
	EXPECT_EQ(m_device.reads, 4); // three reports, then the read that finds none
}

TEST_F(SpaceMouseTest, ProtocolOneCarriesAllSixAxesAndOtherReportsZeroThem)
{
	install(0x256F, 0xC62E);
	SpaceMouse* mouse = spacemouse_get();
	ASSERT_NE(mouse, nullptr);
	m_device.reports = {report16(1, {300, 150, -150, 350, -700, 0})};
	SpaceMouseMovement m = mouse->getMovement();
	EXPECT_FLOAT_EQ(m.translation.x, 2.0f);
	EXPECT_FLOAT_EQ(m.translation.y, -1.0f);
	EXPECT_FLOAT_EQ(m.translation.z, 1.0f);
	EXPECT_FLOAT_EQ(m.rotation.x, -1.0f);
	EXPECT_FLOAT_EQ(m.rotation.y, -2.0f);
	EXPECT_EQ(m_device.lengths.front(), 13u);

	// A button report (3) changes nothing; any other report zeroes every axis.
	setNow(20);
	m_device.reports = {report16(3, {9, 9, 9, 9, 9, 9})};
	m = mouse->getMovement();
	EXPECT_FLOAT_EQ(m.translation.x, 2.0f);
	setNow(30);
	m_device.reports = {report16(5, {9, 9, 9, 9, 9, 9})};
	m = mouse->getMovement();
	EXPECT_FLOAT_EQ(m.translation.x, 0.0f);
	EXPECT_FLOAT_EQ(m.rotation.y, 0.0f);
}

TEST_F(SpaceMouseTest, ShortReportsAreNotReadFromStaleBytes)
{
	install(0x046D, 0xC626);
	SpaceMouse* mouse = spacemouse_get();
	m_device.reports = {report16(1, {150, 150, 150}), Report{1, 0x2C}}; // the second stops after one byte
	const SpaceMouseMovement& m = mouse->getMovement();
	EXPECT_FLOAT_EQ(m.translation.x, 1.0f);
	EXPECT_FLOAT_EQ(m.translation.y, -1.0f);
}

TEST_F(SpaceMouseTest, ValuesStayBetweenReportsAndPollsWithinAMillisecondReadOnce)
{
	install(0x046D, 0xC626);
	SpaceMouse* mouse = spacemouse_get();
	m_device.reports = {report16(1, {75, 0, 0})};
	mouse->poll();
	const int reads = m_device.reads;
	m_device.reports = {report16(1, {150, 0, 0})};
	mouse->poll(); // same millisecond: the device is not read
	EXPECT_EQ(m_device.reads, reads);
	EXPECT_FLOAT_EQ(mouse->getMovement().translation.x, 0.5f);

	setNow(11);
	EXPECT_FLOAT_EQ(mouse->getMovement().translation.x, 1.0f);
	// A read error ends the poll quietly and keeps the values.
	setNow(12);
	m_device.error_after_reports = -1;
	EXPECT_FLOAT_EQ(mouse->getMovement().translation.x, 1.0f);
}

TEST_F(SpaceMouseTest, FindsTheFirstKnownDeviceThatOpensInEnumerationOrder)
{
	FakeDevice second;
	auto backend = std::make_unique<FakeBackend>(
		std::vector<HidDeviceInfo>{
			{0x1234, 0x0001, "keyboard"}, {0x256F, 0xC652, "broken"}, {0x046D, 0xC629, "second"}, {0x256F, 0xC631, "third"}},
		std::map<ZRK_string, FakeDevice*>{{"keyboard", &m_device}, {"second", &second}, {"third", &m_device}});
	FakeBackend* raw = backend.get();
	spacemouse_set_hid_backend(std::move(backend));

	SpaceMouse* mouse = spacemouse_get();
	ASSERT_NE(mouse, nullptr);
	EXPECT_EQ(mouse->getDefinition()->product_id, 0xC629);
	EXPECT_EQ(mouse->getDefinition()->protocol, 0);
	EXPECT_EQ(mouse->getButtons().size(), 21u);
	EXPECT_EQ(raw->opened, (std::vector<ZRK_string>{"broken", "second"}));
	// Found once; later calls keep it.
	EXPECT_EQ(spacemouse_get(), mouse);
	EXPECT_EQ(raw->enumerations, 1);
}

TEST_F(SpaceMouseTest, NoDeviceYieldsNoneAndIsSearchedForAgain)
{
	auto backend = std::make_unique<FakeBackend>(std::vector<HidDeviceInfo>{}, std::map<ZRK_string, FakeDevice*>{});
	FakeBackend* raw = backend.get();
	spacemouse_set_hid_backend(std::move(backend));
	EXPECT_EQ(spacemouse_get(), nullptr);
	EXPECT_EQ(spacemouse_get(), nullptr);
	EXPECT_EQ(raw->enumerations, 2);
	spacemouse_release(); // nothing open: harmless
}

TEST_F(SpaceMouseTest, UnknownProtocolIsFatal)
{
	static const SpaceMouseDefinition bad{0x1, 0x2, 2, 2};
	SpaceMouse mouse(&bad, std::make_unique<FakeConnection>(&m_device));
	EXPECT_DEATH(mouse.poll(), "Bad SpaceMouse protocol 2 specified!");
}

TEST(SpaceMouseMovement, ShapingKeepsTheSignAndScalesThePower)
{
	spacemouse_axis_nonlinearity saved[SPACEMOUSE_NUM_AXES];
	std::copy(std::begin(Spacemouse_nonlinearity), std::end(Spacemouse_nonlinearity), saved);
	Spacemouse_nonlinearity[SPACEMOUSE_SIDEWAYS] = {0.5f, 2.0f};
	Spacemouse_nonlinearity[SPACEMOUSE_HEADING] = {1.0f, 0.5f};

	SpaceMouseMovement m;
	m.translation.x = -0.8f;
	m.translation.y = 0.3f; // defaults: unchanged
	m.rotation.z = -0.25f;
	m.applyNonlinearities();
	EXPECT_FLOAT_EQ(m.translation.x, -0.32f);
	EXPECT_FLOAT_EQ(m.translation.y, 0.3f);
	EXPECT_FLOAT_EQ(m.rotation.z, -0.5f);

	std::copy(std::begin(saved), std::end(saved), Spacemouse_nonlinearity);
}

} // namespace
