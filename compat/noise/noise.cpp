#include "noise.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace noise {

namespace {

// Deep nesting is refused at compile time; this only guards evaluation of a hand-built kernel.
constexpr int MAX_DEPTH = 64;
// The longest text the compiler takes.
constexpr size_t MAX_TEXT = 4096;

uint32_t hash(uint32_t seed, int32_t x, int32_t y, int32_t z)
{
	uint32_t h = seed * 0x9E3779B1u;
	h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
	h = (h << 13) | (h >> 19);
	h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
	h = (h << 17) | (h >> 15);
	h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
	h ^= h >> 16;
	h *= 0x7FEB352Du;
	h ^= h >> 15;
	h *= 0x846CA68Bu;
	h ^= h >> 16;
	return h;
}

double lattice(uint32_t seed, int32_t x, int32_t y, int32_t z)
{
	return static_cast<double>(hash(seed, x, y, z)) / 2147483647.5 - 1.0;
}

double smooth(double t)
{
	return t * t * (3.0 - 2.0 * t);
}

double lerp(double a, double b, double t)
{
	return a + (b - a) * t;
}

Color scalar(double v)
{
	return Color{v, v, v, 1.0};
}

class Compiler {
  public:
	Compiler(const std::string& text, Kernel& kernel) : m_text(text), m_kernel(kernel) {}

	bool run(size_t& root, std::string& error)
	{
		if (m_text.size() > MAX_TEXT) {
			error = "expression too long";
			return false;
		}
		skip();
		if (!expression(root, 0, true)) {
			error = m_error;
			return false;
		}
		skip();
		// rgb() gives three channels only as the whole expression; inside another it would lose two.
		size_t rgb_count = 0;
		for (const Instruction& in : m_kernel.instructions()) {
			rgb_count += in.op == Op::Rgb ? 1 : 0;
		}
		if (rgb_count > 1 || (rgb_count == 1 && m_kernel.instructions()[root].op != Op::Rgb)) {
			error = "rgb is allowed only as the whole expression";
			return false;
		}
		if (m_pos != m_text.size()) {
			error = "unexpected '" + m_text.substr(m_pos, 1) + "' at " + std::to_string(m_pos);
			return false;
		}
		return true;
	}

  private:
	void skip()
	{
		while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
			++m_pos;
		}
	}

	bool fail(const std::string& message)
	{
		if (m_error.empty()) {
			m_error = message + " at " + std::to_string(m_pos);
		}
		return false;
	}

	bool accept(char c)
	{
		skip();
		if (m_pos < m_text.size() && m_text[m_pos] == c) {
			++m_pos;
			return true;
		}
		return false;
	}

	size_t emit(Op op, std::initializer_list<size_t> args)
	{
		Instruction in;
		in.op = op;
		for (size_t a : args) {
			in.args[in.argc++] = a;
		}
		return m_kernel.add(in);
	}

	bool expression(size_t& out, int depth, bool root)
	{
		if (depth > 32) {
			return fail("expression nested too deeply");
		}
		if (!term(out, depth, root)) {
			return false;
		}
		for (;;) {
			skip();
			if (accept('+')) {
				size_t rhs;
				if (!term(rhs, depth, false)) {
					return false;
				}
				out = emit(Op::Add, {out, rhs});
			} else if (accept('-')) {
				size_t rhs;
				if (!term(rhs, depth, false)) {
					return false;
				}
				out = emit(Op::Sub, {out, rhs});
			} else {
				return true;
			}
		}
	}

	bool term(size_t& out, int depth, bool root)
	{
		if (!factor(out, depth, root)) {
			return false;
		}
		for (;;) {
			if (accept('*')) {
				size_t rhs;
				if (!factor(rhs, depth, false)) {
					return false;
				}
				out = emit(Op::Mul, {out, rhs});
			} else if (accept('/')) {
				size_t rhs;
				if (!factor(rhs, depth, false)) {
					return false;
				}
				out = emit(Op::Div, {out, rhs});
			} else {
				return true;
			}
		}
	}

	bool arguments(std::vector<size_t>& args, int depth)
	{
		if (!accept('(')) {
			return fail("'(' expected");
		}
		if (accept(')')) {
			return true;
		}
		do {
			size_t arg;
			if (!expression(arg, depth + 1, false)) {
				return false;
			}
			args.push_back(arg);
		} while (accept(','));
		if (!accept(')')) {
			return fail("')' expected");
		}
		return true;
	}

	bool factor(size_t& out, int depth, bool root)
	{
		skip();
		if (m_pos >= m_text.size()) {
			return fail("value expected");
		}
		if (accept('-')) {
			size_t inner;
			if (!factor(inner, depth + 1, false)) {
				return false;
			}
			out = emit(Op::Neg, {inner});
			return true;
		}
		if (accept('(')) {
			if (!expression(out, depth + 1, false)) {
				return false;
			}
			if (!accept(')')) {
				return fail("')' expected");
			}
			return true;
		}
		const char c = m_text[m_pos];
		if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
			const char* start = m_text.c_str() + m_pos;
			char* end = nullptr;
			const double value = std::strtod(start, &end);
			if (end == start || !std::isfinite(value)) {
				return fail("bad number");
			}
			m_pos += static_cast<size_t>(end - start);
			Instruction in;
			in.op = Op::Constant;
			in.value = value;
			out = m_kernel.add(in);
			return true;
		}
		if (!std::isalpha(static_cast<unsigned char>(c))) {
			return fail(std::string("unexpected '") + c + "'");
		}
		std::string name;
		while (m_pos < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[m_pos]))) {
			name += static_cast<char>(std::tolower(static_cast<unsigned char>(m_text[m_pos])));
			++m_pos;
		}
		if (name == "noise") {
			// The seed must be a literal non-negative integer.
			if (!accept('(')) {
				return fail("'(' expected");
			}
			skip();
			const char* start = m_text.c_str() + m_pos;
			char* end = nullptr;
			const unsigned long seed = std::strtoul(start, &end, 10);
			if (end == start || *start == '-' || seed > 0xFFFFFFFFul) {
				return fail("noise needs an integer seed");
			}
			m_pos += static_cast<size_t>(end - start);
			if (!accept(')')) {
				return fail("')' expected");
			}
			Instruction in;
			in.op = Op::Noise;
			in.seed = static_cast<uint32_t>(seed);
			out = m_kernel.add(in);
			return true;
		}
		std::vector<size_t> args;
		if (!arguments(args, depth)) {
			return false;
		}
		Instruction in;
		size_t need_min = 0, need_max = 0;
		if (name == "scale") {
			in.op = Op::Scale;
			need_min = 2;
			need_max = 4;
		} else if (name == "translate") {
			in.op = Op::Translate;
			need_min = 3;
			need_max = 4;
		} else if (name == "bias") {
			in.op = Op::Bias;
			need_min = need_max = 2;
		} else if (name == "rgb") {
			if (!root) {
				return fail("rgb is allowed only as the whole expression");
			}
			in.op = Op::Rgb;
			need_min = need_max = 3;
		} else {
			return fail("unknown function '" + name + "'");
		}
		if (args.size() < need_min || args.size() > need_max) {
			return fail("wrong number of arguments to '" + name + "'");
		}
		in.argc = args.size();
		for (size_t i = 0; i < args.size(); ++i) {
			in.args[i] = args[i];
		}
		out = m_kernel.add(in);
		return true;
	}

	const std::string& m_text;
	Kernel& m_kernel;
	size_t m_pos = 0;
	std::string m_error;
};

} // namespace

double value_noise(uint32_t seed, double x, double y, double z)
{
	const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
	// Far outside the lattice's integer range the basis repeats instead of overflowing.
	auto cell = [](double f) { return static_cast<int32_t>(static_cast<int64_t>(std::fmod(f, 1073741824.0))); };
	const int32_t ix = cell(fx), iy = cell(fy), iz = cell(fz);
	const double tx = smooth(x - fx), ty = smooth(y - fy), tz = smooth(z - fz);
	double layer[2];
	for (int k = 0; k < 2; ++k) {
		const double a = lerp(lattice(seed, ix, iy, iz + k), lattice(seed, ix + 1, iy, iz + k), tx);
		const double b = lerp(lattice(seed, ix, iy + 1, iz + k), lattice(seed, ix + 1, iy + 1, iz + k), tx);
		layer[k] = lerp(a, b, ty);
	}
	return lerp(layer[0], layer[1], tz);
}

size_t Kernel::add(const Instruction& instruction)
{
	m_instructions.push_back(instruction);
	return m_instructions.size() - 1;
}

Color Kernel::evaluate2D(size_t root, double x, double y) const
{
	return evaluate(root, x, y, 0.0, 0);
}

Color Kernel::evaluate3D(size_t root, double x, double y, double z) const
{
	return evaluate(root, x, y, z, 0);
}

Color Kernel::evaluate(size_t index, double x, double y, double z, int depth) const
{
	if (index >= m_instructions.size() || depth > MAX_DEPTH) {
		return scalar(0.0);
	}
	const Instruction& in = m_instructions[index];
	auto arg = [&](size_t i) { return evaluate(in.args[i], x, y, z, depth + 1).r; };
	switch (in.op) {
	case Op::Constant:
		return scalar(in.value);
	case Op::Noise:
		return scalar(value_noise(in.seed, x, y, z));
	case Op::Add:
		return scalar(arg(0) + arg(1));
	case Op::Sub:
		return scalar(arg(0) - arg(1));
	case Op::Mul:
		return scalar(arg(0) * arg(1));
	case Op::Div: {
		const double d = arg(1);
		return scalar(d == 0.0 ? 0.0 : arg(0) / d);
	}
	case Op::Neg:
		return scalar(-arg(0));
	case Op::Scale: {
		const double sx = arg(1);
		const double sy = in.argc > 2 ? arg(2) : sx;
		const double sz = in.argc > 3 ? arg(3) : sx;
		return evaluate(in.args[0], x * sx, y * sy, z * sz, depth + 1);
	}
	case Op::Translate: {
		const double dz = in.argc > 3 ? arg(3) : 0.0;
		return evaluate(in.args[0], x + arg(1), y + arg(2), z + dz, depth + 1);
	}
	case Op::Bias: {
		// The usual bias curve on [0, 1]: b = 0.5 leaves the value alone, larger pulls it up.
		const double v = std::fmin(1.0, std::fmax(0.0, arg(0)));
		const double b = std::fmin(0.999999, std::fmax(0.000001, arg(1)));
		return scalar(std::pow(v, std::log(b) / std::log(0.5)));
	}
	case Op::Rgb:
		return Color{arg(0), arg(1), arg(2), 1.0};
	}
	return scalar(0.0);
}

bool compile(const std::string& text, Program& program, std::string& error)
{
	auto kernel = std::make_shared<Kernel>();
	size_t root = 0;
	Compiler compiler(text, *kernel);
	if (!compiler.run(root, error)) {
		return false;
	}
	program.kernel = std::move(kernel);
	program.root = root;
	return true;
}

} // namespace noise
