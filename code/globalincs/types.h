#pragma once
// The engine's basic vocabulary: the ZRK_ container and string aliases, fixed-width integer names
// and the limits that records across the engine share.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using ubyte = std::uint8_t;
using ushort = std::uint16_t;
using uint = std::uint32_t;

using ZRK_string = std::string;
template <typename T>
using ZRK_vector = std::vector<T>;
template <typename T>
using ZRK_list = std::list<T>;
template <typename T>
using ZRK_deque = std::deque<T>;
template <typename K, typename V, typename C = std::less<K>>
using ZRK_map = std::map<K, V, C>;
template <typename K, typename V, typename H = std::hash<K>, typename E = std::equal_to<K>>
using ZRK_unordered_map = std::unordered_map<K, V, H, E>;
template <typename T, typename C = std::less<T>>
using ZRK_set = std::set<T, C>;
template <typename T, typename H = std::hash<T>, typename E = std::equal_to<T>>
using ZRK_unordered_set = std::unordered_set<T, H, E>;

// Names of ships, wings, categories and most table entries: 31 characters and the terminator.
constexpr int NAME_LENGTH = 32;
// Model and other data file names in records: 63 characters and the terminator.
constexpr int FILESPEC_LENGTH = 64;

// The caller's position, for the reporting functions and the bounded copies.
#define LOCATION __FILE__, __LINE__

#if defined(__GNUC__)
#define HCO_PRINTF_FORMAT(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define HCO_PRINTF_FORMAT(fmt_index, first_arg)
#endif
