#include "util/fake_image_readers.h"

#include "cfile/cfile.h"

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace test {

namespace {

ScopedFakeImageReaders* Active = nullptr;

void note(const char* reader, const std::string& name)
{
	if (Active != nullptr) {
		Active->calls.push_back(std::string(reader) + ":" + name);
	}
}

// The name the readers open: the caller's name cut at its first '.', with the reader's extension.
std::string file_name(const char* name, const char* extension)
{
	std::string result = name;
	const size_t dot = result.find('.');
	if (dot != std::string::npos) {
		result.resize(dot);
	}
	return result + extension;
}

struct description {
	std::string marker;
	std::vector<std::string> words;
	std::map<std::string, std::string> options;
	bool flag(const std::string& name) const { return options.count(name) != 0; }
	int option(const std::string& name, int fallback) const
	{
		const auto found = options.find(name);
		return found != options.end() ? std::stoi(found->second) : fallback;
	}
	int word(size_t index) const { return index < words.size() ? std::stoi(words[index]) : 0; }
};

description parse_line(const std::string& line)
{
	description result;
	std::istringstream stream(line);
	stream >> result.marker;
	std::string word;
	while (stream >> word) {
		const size_t equals = word.find('=');
		if (equals != std::string::npos) {
			result.options[word.substr(0, equals)] = word.substr(equals + 1);
		} else if (word.find_first_not_of("0123456789-.,") != std::string::npos) {
			result.options[word] = "";
		} else {
			result.words.push_back(word);
		}
	}
	return result;
}

std::string read_line(CFILE* file)
{
	char buffer[256] = "";
	if (cfgets(buffer, sizeof(buffer), file) == nullptr) {
		return "";
	}
	std::string line = buffer;
	while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
		line.pop_back();
	}
	return line;
}

// The first line of the file, from the open file when given, else opened by name.
bool read_description(const std::string& name, CFILE* file, int path_type, description& out)
{
	CFILE* own = nullptr;
	if (file == nullptr) {
		own = cfopen(LOCATION, name.c_str(), "rb", path_type);
		if (own == nullptr) {
			return false;
		}
		file = own;
	}
	out = parse_line(read_line(file));
	if (own != nullptr) {
		cfclose(own);
	}
	return true;
}

// The header and the bytes after it.
bool read_whole(const std::string& name, int path_type, description& out, std::string& pixels)
{
	CFILE* file = cfopen(LOCATION, name.c_str(), "rb", path_type);
	if (file == nullptr) {
		return false;
	}
	out = parse_line(read_line(file));
	pixels.clear();
	char c = 0;
	while (cfread(&c, 1, 1, file) == 1) {
		pixels += c;
	}
	cfclose(file);
	return true;
}

void fill(ubyte* dest, size_t size, const std::string& pixels)
{
	for (size_t i = 0; i < size; ++i) {
		dest[i] = pixels.empty() ? static_cast<ubyte>(i) : static_cast<ubyte>(pixels[i % pixels.size()]);
	}
}

template <typename T>
void set(T* out, T value)
{
	if (out != nullptr) {
		*out = value;
	}
}

// The header reader of a still kind: width, height and depth from the description.
auto simple_header(const char* reader, const char* extension)
{
	return [reader, extension](const char* filename, CFILE* file, int* w, int* h, int* bpp) {
		const std::string name = file_name(filename, extension);
		note(reader, name);
		description d;
		if (!read_description(name, file, CF_TYPE_ANY, d) || d.marker != "FAKE") {
			return 1;
		}
		set(w, d.word(0));
		set(h, d.word(1));
		set(bpp, d.word(2));
		return 0;
	};
}

// Reads the pixels of a still file into dest, size bytes; 0 on success.
int read_pixels(const char* reader, const std::string& name, int path_type, ubyte* dest, size_t size,
	description* out = nullptr)
{
	note(reader, name);
	description d;
	std::string pixels;
	if (!read_whole(name, path_type, d, pixels) || d.marker != "FAKE" || d.flag("nopixels")) {
		return 1;
	}
	fill(dest, size, pixels);
	if (out != nullptr) {
		*out = d;
	}
	return 0;
}

size_t dimensions(const description& d)
{
	return static_cast<size_t>(d.word(0)) * static_cast<size_t>(d.word(1));
}

class fake_ani_frames : public bm_ani_frames {
  public:
	fake_ani_frames(int w, int h, int frames, int bpp) : m_frames(frames), m_size(static_cast<size_t>(w * h * (bpp / 8)))
	{
	}
	const ubyte* next_frame(bool, int) override
	{
		if (m_next >= m_frames) {
			return nullptr;
		}
		m_buffer.assign(m_size, static_cast<ubyte>(++m_next));
		return m_buffer.data();
	}

  private:
	int m_frames;
	size_t m_size;
	int m_next = 0;
	std::vector<ubyte> m_buffer;
};

class fake_apng_frames : public bm_apng_frames {
  public:
	fake_apng_frames(std::string name, int w, int h, std::vector<float> delays, int fail_at)
		: m_name(std::move(name)), m_w(w), m_h(h), m_delays(std::move(delays)), m_fail_at(fail_at)
	{
	}
	int width() const override { return m_w; }
	int height() const override { return m_h; }
	int bpp() const override { return 32; }
	int frame_count() const override { return static_cast<int>(m_delays.size()); }
	float total_duration() const override
	{
		float sum = 0.0f;
		for (float delay : m_delays) {
			sum += delay;
		}
		return sum;
	}
	size_t image_bytes() const override { return static_cast<size_t>(m_w * m_h * 4); }
	void next_frame() override
	{
		if (m_next == m_fail_at) {
			throw std::runtime_error("(file " + m_name + ") couldn't finish fdat apng frame");
		}
		m_pixels.assign(image_bytes(), static_cast<ubyte>(m_next + 1));
		m_delay = m_delays.at(static_cast<size_t>(m_next));
		++m_next;
	}
	const ubyte* pixels() const override { return m_pixels.data(); }
	float delay() const override { return m_delay; }

  private:
	std::string m_name;
	int m_w;
	int m_h;
	std::vector<float> m_delays;
	int m_fail_at;
	int m_next = 0;
	std::vector<ubyte> m_pixels;
	float m_delay = 0.0f;
};

bm_image_readers fake_readers()
{
	bm_image_readers r;

	r.dds_read_header = [](const char* filename, CFILE* file, int* w, int* h, int* bpp, int* compression,
							int* levels, size_t* size) {
		const std::string name = file_name(filename, ".dds");
		note("dds_read_header", name);
		description d;
		if (!read_description(name, file, CF_TYPE_ANY, d) || d.marker != "FAKE") {
			return 2;
		}
		set(w, d.word(0));
		set(h, d.word(1));
		set(bpp, d.word(2));
		set(compression, d.option("comp", 0));
		set(levels, d.option("mm", 1));
		set(size, static_cast<size_t>(d.option("size", static_cast<int>(dimensions(d)) * d.word(2) / 8)));
		return 0;
	};
	r.dds_read_bitmap = [](const char* filename, ubyte* dest, ubyte* bpp, int path_type) {
		description d;
		const std::string name = file_name(filename, ".dds");
		// The caller's buffer holds the size the header gave.
		CFILE* file = cfopen(LOCATION, name.c_str(), "rb", path_type);
		description header;
		if (file != nullptr) {
			header = parse_line(read_line(file));
			cfclose(file);
		}
		const size_t size =
			static_cast<size_t>(header.option("size", static_cast<int>(dimensions(header)) * header.word(2) / 8));
		if (read_pixels("dds_read_bitmap", name, path_type, dest, size, &d) != 0) {
			return 1;
		}
		set(bpp, static_cast<ubyte>(d.word(2)));
		return 0;
	};
	r.dds_error_string = [](int code) {
		return code == 2 ? "DDS format was known but is not supported (ie. DXT2/DXT4)" : "Abort, retry, fail?";
	};

	r.tga_read_header = simple_header("tga_read_header", ".tga");
	r.tga_read_bitmap = [](const char* filename, ubyte* dest, int dest_size, int path_type) {
		const std::string name = file_name(filename, ".tga");
		CFILE* file = cfopen(LOCATION, name.c_str(), "rb", path_type);
		description header;
		if (file != nullptr) {
			header = parse_line(read_line(file));
			cfclose(file);
		}
		return read_pixels("tga_read_bitmap", name, path_type, dest, dimensions(header) * static_cast<size_t>(dest_size));
	};

	r.png_read_header = simple_header("png_read_header", ".png");
	r.png_read_bitmap = [](const char* filename, ubyte* dest, int* bpp, int path_type) {
		const std::string name = file_name(filename, ".png");
		CFILE* file = cfopen(LOCATION, name.c_str(), "rb", path_type);
		description header;
		if (file != nullptr) {
			header = parse_line(read_line(file));
			cfclose(file);
		}
		if (read_pixels("png_read_bitmap", name, path_type, dest, dimensions(header) * 4) != 0) {
			return 1;
		}
		set(bpp, 32);
		return 0;
	};

	r.jpg_read_header = simple_header("jpg_read_header", ".jpg");
	r.jpg_read_bitmap = [](const char* filename, ubyte* dest, int path_type) {
		const std::string name = file_name(filename, ".jpg");
		CFILE* file = cfopen(LOCATION, name.c_str(), "rb", path_type);
		description header;
		if (file != nullptr) {
			header = parse_line(read_line(file));
			cfclose(file);
		}
		return read_pixels("jpg_read_bitmap", name, path_type, dest, dimensions(header) * 3);
	};

	r.pcx_read_header = [](const char* filename, CFILE* file, int* w, int* h, int* bpp, ubyte*) {
		const std::string name = file_name(filename, ".pcx");
		note("pcx_read_header", name);
		description d;
		if (!read_description(name, file, CF_TYPE_ANY, d) || d.marker != "FAKE") {
			return 1;
		}
		set(w, d.word(0));
		set(h, d.word(1));
		set(bpp, 8);
		return 0;
	};
	r.pcx_read_bitmap = [](const char* filename, ubyte* dest, int bytes_per_pixel, bool aabitmap, bool raw_indices,
							int path_type) {
		const std::string name = file_name(filename, ".pcx");
		CFILE* file = cfopen(LOCATION, name.c_str(), "rb", path_type);
		description header;
		if (file != nullptr) {
			header = parse_line(read_line(file));
			cfclose(file);
		}
		note(aabitmap ? "pcx_aabitmap" : "pcx_colour", name);
		if (raw_indices) {
			note("pcx_raw_indices", name);
		}
		return read_pixels("pcx_read_bitmap", name, path_type, dest,
			dimensions(header) * static_cast<size_t>(bytes_per_pixel));
	};

	r.ktx_read_header = [](const char* filename, CFILE* file, int* w, int* h, int* bpp, int* type, int* levels,
							size_t* size) {
		const std::string name = file_name(filename, ".ktx");
		note("ktx_read_header", name);
		description d;
		if (!read_description(name, file, CF_TYPE_ANY, d) || d.marker != "FAKE") {
			return 1;
		}
		set(w, d.word(0));
		set(h, d.word(1));
		set(bpp, d.word(2));
		set(type, d.option("comp", 21));
		set(levels, d.option("mm", 1));
		set(size, static_cast<size_t>(d.option("size", static_cast<int>(dimensions(d)))));
		return 0;
	};
	r.ktx_read_bitmap = [](const char* filename, ubyte* dest, ubyte* bpp) {
		const std::string name = file_name(filename, ".ktx");
		CFILE* file = cfopen(LOCATION, name.c_str(), "rb", CF_TYPE_ANY);
		description header;
		if (file != nullptr) {
			header = parse_line(read_line(file));
			cfclose(file);
		}
		if (read_pixels("ktx_read_bitmap", name, CF_TYPE_ANY, dest,
				static_cast<size_t>(header.option("size", static_cast<int>(dimensions(header))))) != 0) {
			return 7;
		}
		set(bpp, static_cast<ubyte>(0));
		return 0;
	};

	r.ani_read_header = [](CFILE* file, bm_ani_header* header) {
		note("ani_read_header", "");
		const description d = parse_line(read_line(file));
		if (d.marker != "FAKEANI") {
			header->width = -1;
			return;
		}
		header->width = d.word(0);
		header->height = d.word(1);
		header->total_frames = d.word(2);
		header->fps = d.word(3);
		header->num_keys = d.word(4);
	};
	r.ani_open = [](const char* filename, int path_type, int bpp) -> std::unique_ptr<bm_ani_frames> {
		const std::string name = file_name(filename, ".ani");
		note("ani_open", name);
		description d;
		if (!read_description(name, nullptr, path_type, d) || d.marker != "FAKEANI" || d.flag("noopen")) {
			return nullptr;
		}
		return std::make_unique<fake_ani_frames>(d.word(0), d.word(1), d.option("decoded", d.word(2)), bpp);
	};

	r.apng_open = [](const char* filename, bool) -> std::unique_ptr<bm_apng_frames> {
		const std::string name = filename;
		note("apng_open", name);
		description d;
		if (!read_description(name, nullptr, CF_TYPE_ANY, d)) {
			throw std::runtime_error("(file " + name + ") couldn't open file");
		}
		if (d.marker != "FAKEAPNG") {
			throw std::runtime_error("(file " + name + ") animation duration <= 0.0f, bad data?");
		}
		std::vector<float> delays;
		std::istringstream list(d.words.size() > 2 ? d.words[2] : "");
		std::string delay;
		while (std::getline(list, delay, ',')) {
			delays.push_back(std::stof(delay));
		}
		return std::make_unique<fake_apng_frames>(name, d.word(0), d.word(1), delays, d.option("failat", -1));
	};

	return r;
}

} // namespace

ScopedFakeImageReaders::ScopedFakeImageReaders() : m_saved(bm_readers())
{
	Active = this;
	bm_readers() = fake_readers();
}

ScopedFakeImageReaders::~ScopedFakeImageReaders()
{
	bm_readers() = m_saved;
	Active = nullptr;
}

size_t ScopedFakeImageReaders::count(const std::string& reader) const
{
	size_t result = 0;
	for (const auto& call : calls) {
		if (call.compare(0, reader.size() + 1, reader + ":") == 0) {
			++result;
		}
	}
	return result;
}

std::string fake_image(int w, int h, int bpp, const std::string& options, const std::string& pixels)
{
	std::string text = "FAKE " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(bpp);
	if (!options.empty()) {
		text += " " + options;
	}
	return text + "\n" + pixels;
}

std::string fake_ani(int w, int h, int frames, int fps, const std::vector<std::pair<int, int>>& keys,
	const std::string& options)
{
	std::string text = "FAKEANI " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(frames) + " " +
					   std::to_string(fps) + " " + std::to_string(keys.size());
	if (!options.empty()) {
		text += " " + options;
	}
	text += "\n";
	for (const auto& key : keys) {
		const auto frame = static_cast<uint16_t>(key.first);
		const auto offset = static_cast<uint32_t>(key.second);
		text.append(reinterpret_cast<const char*>(&frame), sizeof(frame));
		text.append(reinterpret_cast<const char*>(&offset), sizeof(offset));
	}
	return text;
}

std::string fake_apng(int w, int h, const std::vector<float>& delays, const std::string& options)
{
	std::string text = "FAKEAPNG " + std::to_string(w) + " " + std::to_string(h) + " ";
	for (size_t i = 0; i < delays.size(); ++i) {
		std::ostringstream number;
		number << delays[i];
		text += (i != 0 ? "," : "") + number.str();
	}
	if (!options.empty()) {
		text += " " + options;
	}
	return text + "\n";
}

} // namespace test
