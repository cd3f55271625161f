#pragma once
// User options: typed settings of the engine with what a settings screen needs to show and change
// them (key, texts, valid values or range, display and JSON form). Each is declared once at start-up
// by the module that owns the setting, through OptionSetup, and read through the option registry,
// which holds every pending, forced and stored value.

#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "libs/jansson.h"
#include "localization/localize.h"
#include "options/OptionRegistry.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace options {

enum class OptionType : int {
	Range = 0,     // chosen by a float interpolant between 0 and 1
	Selection = 1, // chosen from the list of valid values
};

// Hints for the settings screens; the bit positions are fixed.
enum class OptionFlags {
	ForceMultiValueSelection = 0, // show a two-value selection as a list, not as an on/off switch
	RetailBuiltinOption = 1,
	RangeTypeInteger = 2, // a range option of whole numbers
	NUM_VALUES
};

// A value as the screens and the settings file see it: the text shown and the compact JSON text.
struct ValueDescription {
	ZRK_string display;
	ZRK_string serialized;
};

// A text shown in the current language: its default-language text (static) and its XSTR id.
struct LocalizedText {
	const char* text;
	int id;
};

// A title or description as declared: a plain text, or a localisable one that follows the
// language once localisation is ready.
class TextSource {
  public:
	TextSource(const char* text) : m_text(text != nullptr ? text : "") {}
	TextSource(ZRK_string text) : m_text(std::move(text)) {}
	TextSource(const char* text, int id) : TextSource(LocalizedText{text, id}) {}
	TextSource(const LocalizedText& text) : m_text(text.text != nullptr ? text.text : ""), m_localized(text) {}

	const ZRK_string& defaultText() const { return m_text; }
	bool isLocalized() const { return m_localized.text != nullptr; }
	const LocalizedText& localized() const { return m_localized; }

  private:
	ZRK_string m_text;
	LocalizedText m_localized{nullptr, -1};
};

// What the registry, the scripting API and the settings screens know of every option. An option
// holds no value of its own: every read and change goes through the registry.
class OptionBase {
  public:
	virtual ~OptionBase() = default;

	// The registry stored a new value; true when it took effect at once.
	virtual bool valueChanged(json_t* value) const = 0;
	virtual ValueDescription getCurrentValueDescription() const = 0;
	// Records the serialized value as a pending change; an unparsable text is ignored.
	virtual void setValueDescription(const ValueDescription& description) const = 0;
	virtual OptionType getType() const = 0;
	// Reads the option's default from the table text at the parse cursor.
	virtual void parseDefaultSetting() const = 0;
	virtual ZRK_vector<ValueDescription> getValidValues() const = 0;
	virtual ValueDescription getValueFromRange(float interpolant) const = 0;
	virtual float getInterpolantFromValue(const ValueDescription& description) const = 0;
	// Hands the current value to the change listener with the initial flag set.
	virtual void loadInitialValue() const = 0;

	const ZRK_string& getConfigKey() const { return _key; }
	const ZRK_string& getTitle() const { return _title; }
	const ZRK_string& getDescription() const { return _description; }
	// In the current language.
	ZRK_string getCategory() const;
	int getImportance() const { return _importance; }
	// A small number the settings screens may group options by; 2 unless the declaration sets it.
	int getLevel() const { return _level; }
	// A change is only stored and takes effect at the next start.
	bool requiresRestart() const { return _requiresRestart; }
	const std::pair<float, float>& getRange() const { return _range; }
	const flagset<OptionFlags>& getFlags() const { return _flags; }

  protected:
	OptionBase(ZRK_string key, ZRK_string title, ZRK_string description);
	OptionBase(const OptionBase&) = default;
	OptionBase& operator=(const OptionBase&) = default;

	// The value of a serialized text; throws json_exception when it does not parse.
	static JsonPtr parseSerialized(const ZRK_string& text);
	// For an option without a default parser: warns, then moves the parse cursor to the next
	// "$Option Key:", to "#END" or to the end of the text.
	void skipDefaultEntry() const;

	OptionRegistry* _registry;
	ZRK_string _key;
	LocalizedText _category{"Other", 1829};
	ZRK_string _title;
	ZRK_string _description;
	// Order within a category, higher first.
	int _importance = 0;
	int _level = 2;
	bool _requiresRestart = false;
	std::pair<float, float> _range{0.0f, 1.0f};
	flagset<OptionFlags> _flags;

	template <typename T>
	friend class OptionSetup;
	friend class OptionRegistry;
};

// The constant default of an option.
template <typename T>
class ValueFunctor {
  public:
	explicit ValueFunctor(T value) : m_value(std::move(value)) {}
	T operator()() const { return m_value; }

  private:
	T m_value;
};

// A fixed list of valid values, in the order the screens show them.
template <typename T>
class VectorEnumerator {
  public:
	explicit VectorEnumerator(ZRK_vector<T> values) : m_values(std::move(values)) {}
	ZRK_vector<T> operator()() const { return m_values; }

  private:
	ZRK_vector<T> m_values;
};

namespace detail {

template <typename T>
struct ValueHash : std::hash<T> {
};

template <typename E, size_t N>
struct ValueHash<flagset<E, N>> {
	size_t operator()(const flagset<E, N>& value) const { return std::hash<uint64_t>()(value.to_u64()); }
};

// Unpacks with a jansson format; a value of another form throws json_exception.
template <typename... Outputs>
void unpack_or_throw(json_t* value, const char* format, Outputs... outputs)
{
	json_error_t error;
	if (json_unpack_ex(value, &error, 0, format, outputs...) != 0) {
		throw json_exception(error);
	}
}

} // namespace detail

// The display of a selection option's named values; a value without a name is an error.
template <typename T>
class MapValueDisplay {
  public:
	// The first name given for a value wins.
	void add(const T& value, const LocalizedText& name) { m_names.emplace(value, name); }

	ZRK_string operator()(const T& value) const
	{
		const auto it = m_names.find(value);
		if (it == m_names.end()) {
			throw std::runtime_error("Display called with invalid value!");
		}
		return lcl_get_xstr(it->second.text, it->second.id);
	}

  private:
	ZRK_unordered_map<T, LocalizedText, detail::ValueHash<T>> m_names;
};

template <typename T>
class Option final : public OptionBase {
  public:
	using ValueEnumerator = std::function<ZRK_vector<T>()>;
	using Deserializer = std::function<T(json_t*)>;
	// Returns a new reference.
	using Serializer = std::function<json_t*(const T&)>;
	using DisplayFunc = std::function<ZRK_string(const T&)>;
	using DefaultValueFunc = std::function<T()>;
	// (value, initial) -> whether the value took effect at once.
	using ChangeListener = std::function<bool(const T&, bool)>;
	using Interpolator = std::function<T(float)>;
	using Deinterpolator = std::function<float(const T&)>;
	using Parser = std::function<void()>;

	Option(const Option&) = default;

	// The override, the pending change or the stored value; the default when there is none or it
	// cannot be read.
	T getValue() const
	{
		try {
			const JsonPtr value = _registry->getValueFromConfig(_key);
			if (!value) {
				return _defaultValueFunc();
			}
			return _deserializer(value.get());
		} catch (const std::exception&) {
			// A malformed settings file must not reach the owning module: it gets the default.
			return _defaultValueFunc();
		}
	}

	ValueDescription valueDescription(const T& value) const
	{
		ValueDescription description;
		description.serialized = json_dump_string_new(_serializer ? _serializer(value) : nullptr);
		if (!_displayFunc) {
			description.display = description.serialized;
			return description;
		}
		try {
			description.display = _displayFunc(value);
		} catch (const std::exception& e) {
			// One box per value type and run is enough to make the user fix the setting.
			static bool warned = false;
			if (!warned) {
				warned = true;
				dialogs_report_warning(LOCATION, "Option %s has an invalid value %s! Please change the value!",
					_title.c_str(), description.serialized.c_str());
			}
			outwnd_log("Tried to show an invalid options value %s for option %s! Likely due to a malformed ini: %s\n",
				description.serialized.c_str(), _title.c_str(), e.what());
			description.display = description.serialized;
		}
		return description;
	}

	bool valueChanged(json_t* value) const override
	{
		if (!_changeListener) {
			return false;
		}
		try {
			return _changeListener(_deserializer(value), false);
		} catch (const std::exception&) {
			return false;
		}
	}

	ValueDescription getCurrentValueDescription() const override { return valueDescription(getValue()); }

	void setValueDescription(const ValueDescription& description) const override
	{
		try {
			JsonPtr value = parseSerialized(description.serialized);
			_registry->setPendingChange(_key, value.release());
		} catch (const std::exception&) {
			// A text that is not JSON changes nothing.
		}
	}

	OptionType getType() const override { return _type; }

	void parseDefaultSetting() const override
	{
		if (!_parser) {
			skipDefaultEntry();
			return;
		}
		HCO_ASSERT_MSG(_hasCustomDefaultFunc, "Option must have a default value function in order to use parser!");
		_parser();
	}

	ZRK_vector<ValueDescription> getValidValues() const override
	{
		HCO_ASSERT_MSG(_valueEnumerator, "Invalid value enumerator detected!");
		HCO_ASSERT_MSG(_type == OptionType::Selection, "getValidValues may only be called on selection option!");
		ZRK_vector<ValueDescription> descriptions;
		if (!_valueEnumerator) {
			return descriptions;
		}
		for (const T& value : _valueEnumerator()) {
			descriptions.push_back(valueDescription(value));
		}
		return descriptions;
	}

	ValueDescription getValueFromRange(float interpolant) const override
	{
		HCO_ASSERT_MSG(_interpolator, "Need a valid interpolator!");
		HCO_ASSERT(_type == OptionType::Range);
		try {
			return valueDescription(_interpolator(interpolant));
		} catch (const std::exception&) {
			return valueDescription(_defaultValueFunc());
		}
	}

	float getInterpolantFromValue(const ValueDescription& description) const override
	{
		HCO_ASSERT_MSG(_deinterpolator, "Need a valid deinterpolator!");
		HCO_ASSERT_MSG(_type == OptionType::Range, "getInterpolantFromValue may only be called on range option!");
		try {
			const JsonPtr value = parseSerialized(description.serialized);
			return _deinterpolator(_deserializer(value.get()));
		} catch (const std::exception&) {
			return 0.0f;
		}
	}

	void loadInitialValue() const override
	{
		if (!_changeListener) {
			return;
		}
		try {
			_changeListener(getValue(), true);
		} catch (const std::exception&) {
			// The module keeps what it had; the option still reads as before.
		}
	}

  private:
	Option(ZRK_string key, ZRK_string title, ZRK_string description)
		: OptionBase(std::move(key), std::move(title), std::move(description))
	{
	}

	ValueEnumerator _valueEnumerator;
	Deserializer _deserializer;
	Serializer _serializer;
	DisplayFunc _displayFunc;
	DefaultValueFunc _defaultValueFunc;
	ChangeListener _changeListener;
	Interpolator _interpolator;
	Deinterpolator _deinterpolator;
	Parser _parser;
	// Set when the default is a function, which a default parser needs to store its value for.
	bool _hasCustomDefaultFunc = false;
	OptionType _type = OptionType::Selection;

	template <typename U>
	friend class OptionSetup;
};

namespace detail {

// The JSON form, display, valid values, type and default that a new option of a value type gets.
// Types without an entry get none of the callables: their declaration supplies them.
template <typename T, typename = void>
struct ValueDefaults {
	static constexpr OptionType type = OptionType::Selection;
	template <typename Setup>
	static void install(Setup&)
	{
	}
};

template <>
struct ValueDefaults<bool> {
	static constexpr OptionType type = OptionType::Selection;
	template <typename Setup>
	static void install(Setup& setup)
	{
		setup.serializer([](const bool& value) { return json_pack("b", value ? 1 : 0); });
		setup.deserializer([](json_t* value) {
			int result = 0;
			unpack_or_throw(value, "b", &result);
			return result != 0;
		});
		setup.display([](const bool& value) {
			return ZRK_string(value ? lcl_get_xstr("On", 1285) : lcl_get_xstr("Off", 1286));
		});
		setup.valueEnumerator(VectorEnumerator<bool>({false, true}));
	}
};

template <>
struct ValueDefaults<int> {
	static constexpr OptionType type = OptionType::Range;
	template <typename Setup>
	static void install(Setup& setup)
	{
		setup.serializer([](const int& value) { return json_pack("i", value); });
		setup.deserializer([](json_t* value) {
			int result = 0;
			unpack_or_throw(value, "i", &result);
			return result;
		});
		setup.display([](const int& value) {
			char text[32];
			snprintf(text, sizeof(text), "%d", value);
			return ZRK_string(text);
		});
	}
};

template <>
struct ValueDefaults<float> {
	static constexpr OptionType type = OptionType::Range;
	template <typename Setup>
	static void install(Setup& setup)
	{
		setup.serializer([](const float& value) { return json_pack("f", static_cast<double>(value)); });
		// Only JSON reals are accepted: a stored integer reads as the default.
		setup.deserializer([](json_t* value) {
			double result = 0.0;
			unpack_or_throw(value, "f", &result);
			return static_cast<float>(result);
		});
		setup.display([](const float& value) {
			char text[64];
			snprintf(text, sizeof(text), "%.1f", static_cast<double>(value));
			return ZRK_string(text);
		});
	}
};

// Enumerations are stored as their number and read back as the low bits that fit their
// underlying type.
template <typename T>
struct ValueDefaults<T, std::enable_if_t<std::is_enum<T>::value>> {
	static constexpr OptionType type = OptionType::Selection;
	template <typename Setup>
	static void install(Setup& setup)
	{
		setup.serializer([](const T& value) { return json_pack("I", static_cast<json_int_t>(value)); });
		setup.deserializer([](json_t* value) {
			json_int_t result = 0;
			unpack_or_throw(value, "I", &result);
			return static_cast<T>(static_cast<std::underlying_type_t<T>>(result));
		});
	}
};

// Flag sets are stored as their bits; bits beyond the set's flags are dropped when read.
template <typename E, size_t N>
struct ValueDefaults<flagset<E, N>> {
	static constexpr OptionType type = OptionType::Selection;
	template <typename Setup>
	static void install(Setup& setup)
	{
		setup.serializer(
			[](const flagset<E, N>& value) { return json_pack("I", static_cast<json_int_t>(value.to_u64())); });
		setup.deserializer([](json_t* value) {
			json_int_t result = 0;
			unpack_or_throw(value, "I", &result);
			flagset<E, N> flags;
			flags.from_u64(static_cast<uint64_t>(result));
			return flags;
		});
	}
};

} // namespace detail

// The value a listener may hand to its setting: a stored number outside first..last (from a
// hand-edited settings file or an old pilot file) would index past the setting's tables, so it is
// logged and the fallback, normally the option's default, is used instead.
template <typename T>
T value_within(const ZRK_string& key, const T& value, int first, int last, const T& fallback)
{
	const int number = static_cast<int>(value);
	if (number >= first && number <= last) {
		return value;
	}
	outwnd_log_category("Warning", "Ignoring value %d of option %s, which takes %d to %d\n", number, key.c_str(), first,
		last);
	return fallback;
}

// Declares an option in one expression: construct, chain the setters, then finish, which creates
// the shared option, registers it and returns it for the owning module to keep.
template <typename T>
class OptionSetup {
  public:
	OptionSetup(ZRK_string key, TextSource title, TextSource description)
		: m_prototype(std::move(key), title.defaultText(), description.defaultText()), m_title(std::move(title)),
		  m_description(std::move(description))
	{
		m_prototype._type = detail::ValueDefaults<T>::type;
		m_prototype._defaultValueFunc = ValueFunctor<T>(T{});
		detail::ValueDefaults<T>::install(*this);
	}

	OptionSetup& category(const LocalizedText& category)
	{
		m_prototype._category = category;
		return *this;
	}

	OptionSetup& importance(int importance)
	{
		m_prototype._importance = importance;
		return *this;
	}

	OptionSetup& level(int level)
	{
		m_prototype._level = level;
		return *this;
	}

	// For a change listener that applies only the start-up value (bindToOnce sets it itself).
	OptionSetup& markRequiresRestart()
	{
		m_prototype._requiresRestart = true;
		return *this;
	}

	OptionSetup& flags(const flagset<OptionFlags>& flags)
	{
		m_prototype._flags = flags;
		return *this;
	}

	OptionSetup& defaultValue(const T& value)
	{
		m_prototype._defaultValueFunc = ValueFunctor<T>(value);
		m_prototype._hasCustomDefaultFunc = false;
		return *this;
	}

	OptionSetup& defaultFunc(typename Option<T>::DefaultValueFunc func)
	{
		m_prototype._defaultValueFunc = std::move(func);
		m_prototype._hasCustomDefaultFunc = true;
		return *this;
	}

	// A range option of int or float values.
	template <typename U = T, std::enable_if_t<std::is_same<U, int>::value || std::is_same<U, float>::value, int> = 0>
	OptionSetup& range(T min, T max)
	{
		HCO_ASSERT_MSG(min <= max, "Invalid number range!");
		m_prototype._range = {static_cast<float>(min), static_cast<float>(max)};
		m_prototype._interpolator = [min, max](float interpolant) -> T {
			if constexpr (std::is_same<U, int>::value) {
				return min + static_cast<int>(static_cast<float>(max - min) * interpolant);
			} else {
				return min + (max - min) * interpolant;
			}
		};
		m_prototype._deinterpolator = [min, max](const T& value) {
			// A range of one value has nothing to slide along: its only value sits at the start.
			if (max == min) {
				return 0.0f;
			}
			return static_cast<float>(value - min) / static_cast<float>(max - min);
		};
		m_prototype._type = OptionType::Range;
		return *this;
	}

	// A selection among named values, in the order given; a value may be listed twice, and its
	// first name is the one shown.
	OptionSetup& values(const ZRK_vector<std::pair<T, LocalizedText>>& values)
	{
		ZRK_vector<T> list;
		MapValueDisplay<T> display;
		for (const auto& entry : values) {
			list.push_back(entry.first);
			display.add(entry.first, entry.second);
		}
		m_prototype._valueEnumerator = VectorEnumerator<T>(std::move(list));
		m_prototype._displayFunc = std::move(display);
		m_prototype._type = OptionType::Selection;
		return *this;
	}

	// A selection whose valid values a function lists.
	OptionSetup& valueEnumerator(typename Option<T>::ValueEnumerator enumerator)
	{
		m_prototype._valueEnumerator = std::move(enumerator);
		m_prototype._type = OptionType::Selection;
		return *this;
	}

	OptionSetup& display(typename Option<T>::DisplayFunc display)
	{
		m_prototype._displayFunc = std::move(display);
		return *this;
	}

	OptionSetup& serializer(typename Option<T>::Serializer serializer)
	{
		m_prototype._serializer = std::move(serializer);
		return *this;
	}

	OptionSetup& deserializer(typename Option<T>::Deserializer deserializer)
	{
		m_prototype._deserializer = std::move(deserializer);
		return *this;
	}

	OptionSetup& changeListener(typename Option<T>::ChangeListener listener)
	{
		m_prototype._changeListener = std::move(listener);
		return *this;
	}

	OptionSetup& parser(typename Option<T>::Parser parser)
	{
		m_prototype._parser = std::move(parser);
		return *this;
	}

	// Every value, at start-up and on each change, is written into the variable.
	OptionSetup& bindTo(T* variable)
	{
		m_prototype._changeListener = [variable](const T& value, bool) {
			*variable = value;
			return true;
		};
		return *this;
	}

	// Only the start-up value is written into the variable; a later change reports that it did
	// not take effect (the screens then ask for a restart).
	OptionSetup& bindToOnce(T* variable)
	{
		m_prototype._requiresRestart = true;
		m_prototype._changeListener = [variable](const T& value, bool initial) {
			if (initial) {
				*variable = value;
			}
			return initial;
		};
		return *this;
	}

	std::shared_ptr<const Option<T>> finish()
	{
		auto option = std::make_shared<Option<T>>(m_prototype);
		if (m_title.isLocalized()) {
			lcl_defer_xstr(&option->_title, m_title.localized().text, m_title.localized().id);
		}
		if (m_description.isLocalized()) {
			lcl_defer_xstr(&option->_description, m_description.localized().text, m_description.localized().id);
		}
		OptionRegistry::instance().addOption(option);
		return option;
	}

  private:
	Option<T> m_prototype;
	TextSource m_title;
	TextSource m_description;
};

} // namespace options
