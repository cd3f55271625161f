#include "registry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <vector>

#include <sys/stat.h>

namespace compat {
namespace registry {

namespace {

struct Value {
	bool is_dword = false;
	uint32_t dword = 0;
	std::string text;
};

struct Key {
	std::time_t last_write = 0;
	// Registry value names ignore case; the first spelling is kept.
	std::vector<std::pair<std::string, Value>> values;
};

std::string& configured_path()
{
	static std::string path;
	return path;
}

// Registry key paths ignore case: keys are indexed by their lower-case root-qualified path.
std::string lower(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return text;
}

std::string qualified(Root root, const std::string& key)
{
	return std::string(root == Root::LocalMachine ? "HKLM\\" : "HKU\\") + key;
}

std::string escape(const std::string& text)
{
	std::string out;
	for (char c : text) {
		switch (c) {
		case '\\':
			out += "\\\\";
			break;
		case '\n':
			out += "\\n";
			break;
		case '\r':
			out += "\\r";
			break;
		case '=':
			out += "\\e";
			break;
		case ']':
			out += "\\b";
			break;
		default:
			out += c;
		}
	}
	return out;
}

std::string unescape(const std::string& text)
{
	std::string out;
	for (size_t i = 0; i < text.size(); ++i) {
		if (text[i] != '\\' || i + 1 == text.size()) {
			out += text[i];
			continue;
		}
		switch (text[++i]) {
		case 'n':
			out += '\n';
			break;
		case 'r':
			out += '\r';
			break;
		case 'e':
			out += '=';
			break;
		case 'b':
			out += ']';
			break;
		default:
			out += text[i];
		}
	}
	return out;
}

// Key paths in spelling order, indexed by their lower-case form.
struct Store {
	std::map<std::string, std::pair<std::string, Key>> keys;
};

Store load()
{
	Store store;
	std::ifstream file(store_path());
	std::string line;
	Key* current = nullptr;
	while (std::getline(file, line)) {
		if (!line.empty() && line.back() == '\r') {
			line.pop_back();
		}
		if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
			const std::string path = unescape(line.substr(1, line.size() - 2));
			current = &store.keys[lower(path)].second;
			store.keys[lower(path)].first = path;
			continue;
		}
		if (current == nullptr) {
			continue;
		}
		const size_t equals = line.find('=');
		if (equals == std::string::npos) {
			continue;
		}
		const std::string name = unescape(line.substr(0, equals));
		const std::string data = line.substr(equals + 1);
		if (name == "@time") {
			current->last_write = static_cast<std::time_t>(std::strtoll(data.c_str(), nullptr, 10));
		} else if (data.compare(0, 6, "dword:") == 0) {
			Value value;
			value.is_dword = true;
			value.dword = static_cast<uint32_t>(std::strtoul(data.c_str() + 6, nullptr, 10));
			current->values.emplace_back(name, value);
		} else if (data.compare(0, 3, "sz:") == 0) {
			Value value;
			value.text = unescape(data.substr(3));
			current->values.emplace_back(name, value);
		}
	}
	return store;
}

bool save(const Store& store)
{
	const std::string path = store_path();
	const size_t slash = path.find_last_of('/');
	if (slash != std::string::npos && slash > 0) {
		// Create the folder and its parents.
		std::string folder;
		std::istringstream parts(path.substr(0, slash));
		std::string part;
		if (path[0] == '/') {
			folder = "";
		}
		while (std::getline(parts, part, '/')) {
			if (part.empty()) {
				continue;
			}
			folder += "/" + part;
			mkdir(folder.c_str(), 0755);
		}
	}

	const std::string temporary = path + ".tmp";
	{
		std::ofstream file(temporary, std::ios::trunc);
		if (!file) {
			return false;
		}
		for (const auto& entry : store.keys) {
			const Key& key = entry.second.second;
			file << '[' << escape(entry.second.first) << "]\n";
			file << "@time=" << static_cast<long long>(key.last_write) << '\n';
			for (const auto& value : key.values) {
				file << escape(value.first) << '=';
				if (value.second.is_dword) {
					file << "dword:" << value.second.dword << '\n';
				} else {
					file << "sz:" << escape(value.second.text) << '\n';
				}
			}
			file << '\n';
		}
		if (!file) {
			return false;
		}
	}
	return std::rename(temporary.c_str(), path.c_str()) == 0;
}

const Key* find_key(const Store& store, Root root, const std::string& key)
{
	const auto it = store.keys.find(lower(qualified(root, key)));
	return it == store.keys.end() ? nullptr : &it->second.second;
}

const Value* find_value(const Key& key, const std::string& name)
{
	const std::string wanted = lower(name);
	for (const auto& value : key.values) {
		if (lower(value.first) == wanted) {
			return &value.second;
		}
	}
	return nullptr;
}

bool write_value(Root root, const std::string& key_path, const std::string& name, const Value& value)
{
	Store store = load();
	auto& entry = store.keys[lower(qualified(root, key_path))];
	if (entry.first.empty()) {
		entry.first = qualified(root, key_path);
	}
	Key& key = entry.second;
	key.last_write = std::time(nullptr);
	const std::string wanted = lower(name);
	auto existing = std::find_if(key.values.begin(), key.values.end(),
		[&wanted](const std::pair<std::string, Value>& v) { return lower(v.first) == wanted; });
	if (existing != key.values.end()) {
		existing->second = value;
	} else {
		key.values.emplace_back(name, value);
	}
	return save(store);
}

} // namespace

void set_store_path(const std::string& path)
{
	configured_path() = path;
}

std::string store_path()
{
	if (!configured_path().empty()) {
		return configured_path();
	}
	const char* env = std::getenv("HCO_REGISTRY_PATH");
	if (env != nullptr && env[0] != '\0') {
		return env;
	}
	const char* config = std::getenv("XDG_CONFIG_HOME");
	if (config != nullptr && config[0] != '\0') {
		return std::string(config) + "/HCO/registry.ini";
	}
	const char* home = std::getenv("HOME");
	return std::string(home != nullptr ? home : ".") + "/.config/HCO/registry.ini";
}

bool key_exists(Root root, const std::string& key)
{
	return key_last_write(root, key).has_value();
}

std::optional<std::time_t> key_last_write(Root root, const std::string& key)
{
	// Creating a key creates its parents, and writing below a key counts as a change of it.
	const Store store = load();
	const std::string wanted = lower(qualified(root, key));
	std::optional<std::time_t> last;
	for (const auto& entry : store.keys) {
		const std::string& path = entry.first;
		const bool same = path == wanted;
		const bool below = path.size() > wanted.size() && path.compare(0, wanted.size(), wanted) == 0 &&
						   path[wanted.size()] == '\\';
		if (same || below) {
			last = std::max(last.value_or(0), entry.second.second.last_write);
		}
	}
	return last;
}

std::optional<uint32_t> read_dword(Root root, const std::string& key, const std::string& name)
{
	const Store store = load();
	const Key* found = find_key(store, root, key);
	const Value* value = found != nullptr ? find_value(*found, name) : nullptr;
	if (value == nullptr) {
		return std::nullopt;
	}
	if (value->is_dword) {
		return value->dword;
	}
	// A DWORD read takes the first four bytes of whatever is stored.
	uint32_t number = 0;
	for (size_t i = 0; i < 4 && i < value->text.size(); ++i) {
		number |= static_cast<uint32_t>(static_cast<unsigned char>(value->text[i])) << (8 * i);
	}
	return number;
}

std::optional<std::string> read_string(Root root, const std::string& key, const std::string& name)
{
	const Store store = load();
	const Key* found = find_key(store, root, key);
	const Value* value = found != nullptr ? find_value(*found, name) : nullptr;
	if (value == nullptr || value->is_dword) {
		return std::nullopt;
	}
	return value->text;
}

bool write_dword(Root root, const std::string& key, const std::string& name, uint32_t number)
{
	Value value;
	value.is_dword = true;
	value.dword = number;
	return write_value(root, key, name, value);
}

bool write_string(Root root, const std::string& key, const std::string& name, const std::string& text)
{
	Value value;
	value.text = text;
	return write_value(root, key, name, value);
}

std::string current_user_id()
{
	return "S-1-22-1-" + std::to_string(static_cast<unsigned long>(getuid()));
}

} // namespace registry
} // namespace compat
