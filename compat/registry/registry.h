#pragma once
// A small file-backed key store in place of the Windows registry: keys under two roots, each
// with DWORD and string values and a last-write time.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace compat {
namespace registry {

enum class Root { LocalMachine, Users };

// Where the store lives; empty selects the default ($HCO_REGISTRY_PATH, else ~/.config/HCO/registry.ini).
void set_store_path(const std::string& path);
std::string store_path();

bool key_exists(Root root, const std::string& key);
// The key's last-write time, or nothing when the key does not exist.
std::optional<std::time_t> key_last_write(Root root, const std::string& key);

std::optional<uint32_t> read_dword(Root root, const std::string& key, const std::string& name);
std::optional<std::string> read_string(Root root, const std::string& key, const std::string& name);

// Both create the key when it does not exist; false when the store cannot be written.
bool write_dword(Root root, const std::string& key, const std::string& name, uint32_t value);
bool write_string(Root root, const std::string& key, const std::string& name, const std::string& value);

// The text form of the current user's identifier.
std::string current_user_id();

} // namespace registry
} // namespace compat
