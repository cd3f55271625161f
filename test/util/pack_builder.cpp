#include "util/pack_builder.h"

#include "util/test_environment.h"

#include <lz4.h>

#include <stdexcept>

namespace test {

namespace {

constexpr size_t HEADER_SIZE = 16;
constexpr size_t NAME_SIZE = 32;

std::vector<std::string> split_path(const std::string& path)
{
	std::vector<std::string> parts;
	std::string part;
	for (const char c : path) {
		if (c == '\\' || c == '/') {
			if (!part.empty()) {
				parts.push_back(part);
			}
			part.clear();
		} else {
			part += c;
		}
	}
	if (!part.empty()) {
		parts.push_back(part);
	}
	return parts;
}

void append_le32(std::string& bytes, uint32_t value)
{
	for (int i = 0; i < 4; ++i) {
		bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
	}
}

} // namespace

void put_le32(std::string& bytes, size_t position, uint32_t value)
{
	for (int i = 0; i < 4; ++i) {
		bytes.at(position + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
	}
}

uint32_t get_le32(const std::string& bytes, size_t position)
{
	uint32_t value = 0;
	for (int i = 0; i < 4; ++i) {
		value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(position + i))) << (8 * i);
	}
	return value;
}

PackBuilder& PackBuilder::file(const std::string& path, const std::string& contents, uint32_t write_time)
{
	std::vector<std::string> parts = split_path(path);
	if (parts.empty()) {
		throw std::invalid_argument("pack file without a name");
	}
	const std::string name = parts.back();
	parts.pop_back();

	size_t common = 0;
	while (common < parts.size() && common < m_current.size() && parts[common] == m_current[common]) {
		++common;
	}
	while (m_current.size() > common) {
		leave();
	}
	for (size_t i = common; i < parts.size(); ++i) {
		enter(parts[i]);
	}
	Entry entry;
	entry.name = name;
	entry.contents = contents;
	entry.write_time = write_time;
	m_entries.push_back(entry);
	return *this;
}

PackBuilder& PackBuilder::enter(const std::string& name)
{
	Entry entry;
	entry.name = name;
	entry.directory = true;
	m_entries.push_back(entry);
	m_current.push_back(name);
	return *this;
}

PackBuilder& PackBuilder::leave()
{
	Entry entry;
	entry.name = "..";
	entry.directory = true;
	m_entries.push_back(entry);
	if (!m_current.empty()) {
		m_current.pop_back();
	}
	return *this;
}

PackBuilder& PackBuilder::raw_entry(const std::string& name, int32_t offset, int32_t size, uint32_t write_time)
{
	Entry entry;
	entry.name = name;
	entry.raw = true;
	entry.offset = offset;
	entry.size = size;
	entry.write_time = write_time;
	m_entries.push_back(entry);
	return *this;
}

PackBuilder& PackBuilder::entry_count(int32_t count)
{
	m_entry_count = count;
	return *this;
}

std::string PackBuilder::build() const
{
	std::string pack = "KPKP";
	append_le32(pack, 2);
	append_le32(pack, 0);
	append_le32(pack, 0);

	std::vector<uint32_t> offsets;
	for (const auto& entry : m_entries) {
		offsets.push_back(static_cast<uint32_t>(pack.size()));
		if (!entry.directory && !entry.raw) {
			pack += entry.contents;
		}
	}

	const uint32_t directory_offset = static_cast<uint32_t>(pack.size());
	for (size_t i = 0; i < m_entries.size(); ++i) {
		const Entry& entry = m_entries[i];
		if (entry.directory) {
			append_le32(pack, 0);
			append_le32(pack, 0);
		} else if (entry.raw) {
			append_le32(pack, static_cast<uint32_t>(entry.offset));
			append_le32(pack, static_cast<uint32_t>(entry.size));
		} else {
			append_le32(pack, offsets[i]);
			append_le32(pack, static_cast<uint32_t>(entry.contents.size()));
		}
		std::string name = entry.name.substr(0, NAME_SIZE);
		name.resize(NAME_SIZE, '\0');
		pack += name;
		append_le32(pack, entry.write_time);
	}

	put_le32(pack, 8, directory_offset);
	put_le32(pack, 12, static_cast<uint32_t>(m_entry_count >= 0 ? m_entry_count : static_cast<int32_t>(m_entries.size())));
	return pack;
}

void PackBuilder::write(const std::string& native_path) const
{
	write_file(native_path, build());
}

std::string lz41_compress(const std::string& data, int block_size)
{
	std::string out = "LZ41";
	std::vector<uint32_t> offsets;
	std::vector<char> block(static_cast<size_t>(LZ4_compressBound(block_size)));
	for (size_t start = 0; start < data.size(); start += static_cast<size_t>(block_size)) {
		offsets.push_back(static_cast<uint32_t>(out.size()));
		const int length = static_cast<int>(std::min(data.size() - start, static_cast<size_t>(block_size)));
		const int compressed =
			LZ4_compress_default(data.data() + start, block.data(), length, static_cast<int>(block.size()));
		if (compressed <= 0) {
			throw std::runtime_error("LZ4 compression failed");
		}
		out.append(block.data(), static_cast<size_t>(compressed));
	}
	offsets.push_back(static_cast<uint32_t>(out.size()));

	for (const uint32_t offset : offsets) {
		append_le32(out, offset);
	}
	append_le32(out, static_cast<uint32_t>(offsets.size()));
	append_le32(out, static_cast<uint32_t>(data.size()));
	append_le32(out, static_cast<uint32_t>(block_size));
	return out;
}

Lz41Layout lz41_layout(const std::string& compressed)
{
	Lz41Layout layout;
	layout.num_offsets_position = compressed.size() - 12;
	layout.size_position = compressed.size() - 8;
	layout.block_size_position = compressed.size() - 4;
	layout.table_position = compressed.size() - 12 - 4 * get_le32(compressed, layout.num_offsets_position);
	return layout;
}

} // namespace test
