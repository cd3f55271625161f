#pragma once
// A small procedural noise layer: a text expression is compiled once into a kernel of
// instructions and the index of its root, and the root is then evaluated at points of a 2D (or
// 3D) domain, giving a colour of red, green, blue and alpha channels. The language is documented
// in README.md; anything outside it is rejected with a message.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace noise {

struct Color {
	double r = 0.0;
	double g = 0.0;
	double b = 0.0;
	double a = 1.0;
};

enum class Op : uint8_t { Constant, Noise, Add, Sub, Mul, Div, Neg, Scale, Translate, Bias, Rgb };

struct Instruction {
	Op op = Op::Constant;
	double value = 0.0;   // Constant
	uint32_t seed = 0;    // Noise
	size_t argc = 0;
	std::array<size_t, 4> args = {}; // indices of earlier instructions
};

class Kernel {
  public:
	const std::vector<Instruction>& instructions() const { return m_instructions; }
	size_t add(const Instruction& instruction);

	// The colour of the instruction at the point; a scalar fills red, green and blue alike.
	Color evaluate2D(size_t root, double x, double y) const;
	Color evaluate3D(size_t root, double x, double y, double z) const;

  private:
	Color evaluate(size_t index, double x, double y, double z, int depth) const;
	std::vector<Instruction> m_instructions;
};

// A compiled expression: the kernel, shared by every copy, and its root instruction.
struct Program {
	std::shared_ptr<const Kernel> kernel;
	size_t root = 0;

	Color evaluate2D(double x, double y) const { return kernel->evaluate2D(root, x, y); }
};

// Compiles the text; on a rejected text returns false and describes the fault in error.
bool compile(const std::string& text, Program& program, std::string& error);

// The seeded lattice noise basis at a point, in [-1, 1]; the same seed and point always give the
// same value.
double value_noise(uint32_t seed, double x, double y, double z);

} // namespace noise
