// Shader sources: loose files against the built-in copies, includes with their #line markers,
// conditional includes by renderer capability, the refusal of cyclic and malformed includes, and
// the predefine/prereplace macros, whose patterns are never used as printf formats.

#include "graphics/shader_preprocess.h"

#include "cfile/cfile_fixture.h"
#include "def_files/def_files.h"
#include "graphics/2d.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

class ShaderSources : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		// Debug: every fatal box returns, so what follows a malformed line can be looked at.
		presenter->setDefaultAnswer(0);
	}

	void write_shader(const std::string& name, const std::string& text) { write_game("data/effects/" + name, text); }

	std::string includes(const std::string& name) { return handle_includes(name, shader_load_source(name)); }

	std::string first_box()
	{
		return presenter.get().boxes.empty() ? std::string() : presenter.get().boxes.front().message;
	}

	test::ScopedValue<bool> external{Use_external_shaders, true};
	test::ScopedValue<float> far_z{Global_far_z, 1000000.0f};
};

TEST_F(ShaderSources, LooseFilesOnlyWhenTheGameSettingsAllowThem)
{
	write_shader("main-f.sdr", "// a mod's own shader\n");
	ASSERT_EQ(init(), 0);
	EXPECT_EQ(shader_load_source("main-f.sdr"), "// a mod's own shader\n");
	EXPECT_TRUE(presenter->boxes.empty());

	// Otherwise only built-in files are read, and a name none of them has is fatal.
	Use_external_shaders = false;
	EXPECT_EQ(shader_load_source("main-f.sdr"), "");
	EXPECT_NE(first_box().find("Default table 'main-f.sdr' missing from executable"), std::string::npos);
	EXPECT_NE(log_text().find("shader_load_source: Could not load shader source: main-f.sdr\n"), std::string::npos);

	const default_file builtin = def_files_get("model_shader_flags.h");
	const std::string header(static_cast<const char*>(builtin.contents), builtin.size);
	EXPECT_EQ(shader_load_source("model_shader_flags.h"), header);
	Use_external_shaders = true;
	EXPECT_EQ(shader_load_source("model_shader_flags.h"), header);
}

TEST_F(ShaderSources, NestedIncludesAreMarkedWithTheirSourceNumbers)
{
	write_shader("top.sdr", "// top\n#include \"a.sdr\"\nvoid main() {}\n");
	write_shader("a.sdr", "// a\n  /* #include \"b.sdr\" */\nfloat a;\n");
	write_shader("b.sdr", "float b;");
	write_shader("two.sdr", "#include \"b.sdr\"\n#include \"b.sdr\"\n");
	ASSERT_EQ(init(), 0);

	// A directive counts wherever it stands on its line, in a comment too.
	EXPECT_EQ(includes("top.sdr"), "// top\n"
								   "#line 1 2\n"
								   "// a\n"
								   "#line 1 3\n"
								   "float b;\n"
								   "#line 3 2\n"
								   "float a;\n"
								   "#line 3 1\n"
								   "void main() {}\n");
	EXPECT_TRUE(presenter->boxes.empty());

	// Source numbers keep counting across siblings.
	EXPECT_EQ(includes("two.sdr"), "#line 1 2\nfloat b;\n#line 2 1\n#line 1 3\nfloat b;\n#line 3 1\n");
}

TEST_F(ShaderSources, CyclicIncludesAreRefused)
{
	write_shader("self.sdr", "first\n#include \"self.sdr\"\nlast\n");
	write_shader("cycle_a.sdr", "#include \"cycle_b.sdr\"\na\n");
	write_shader("cycle_b.sdr", "b\n#include \"cycle_a.sdr\"\n");
	ASSERT_EQ(init(), 0);

	EXPECT_EQ(includes("self.sdr"), "first\nlast\n");
	EXPECT_NE(first_box().find("Shader self.sdr:2: Detected cyclic include! Previous includes (top level file "
							   "first):\n\tself.sdr\n"),
		std::string::npos)
		<< first_box();

	presenter->boxes.clear();
	EXPECT_EQ(includes("cycle_a.sdr"), "#line 1 2\nb\n#line 2 1\na\n");
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(first_box().find("Shader cycle_b.sdr:2: Detected cyclic include! Previous includes (top level file "
							   "first):\n\tcycle_a.sdr\n\tcycle_b.sdr\n"),
		std::string::npos)
		<< first_box();
}

TEST_F(ShaderSources, ConditionalIncludesFollowTheRenderer)
{
	write_shader("large.sdr", "large");
	write_shader("small.sdr", "small");
	ASSERT_EQ(init(), 0);
	const std::string source = "#conditional_include +\"LARGE_SHADER\" \"large.sdr\"\n"
							   "#conditional_include -\"large_shader\" \"small.sdr\"\n"
							   "end\n";

	test::ScopedRecordingRenderer renderer;
	EXPECT_EQ(handle_includes("main.sdr", source), "#line 1 2\nsmall\n#line 3 1\nend\n");
	renderer->capabilities.insert(gr_capability::CAPABILITY_LARGE_SHADER);
	EXPECT_EQ(handle_includes("main.sdr", source), "#line 1 2\nlarge\n#line 2 1\nend\n");
	EXPECT_EQ(renderer->count("is_capable"), 4u);
	// Capability names may hold blanks.
	EXPECT_EQ(handle_includes("main.sdr", "#conditional_include -\"BPTC Texture Compression\" \"small.sdr\"\n"),
		"#line 1 2\nsmall\n#line 2 1\n");
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(ShaderSources, MalformedIncludesAreReportedAndDropped)
{
	ASSERT_EQ(init(), 0);
	test::ScopedRecordingRenderer renderer;
	const struct {
		const char* line;
		const char* message;
	} cases[] = {
		{"#include large.sdr", "Shader main.sdr:1: Malformed include line. Could not find both quote characters."},
		{"#include \"large.sdr", "Shader main.sdr:1: Malformed include line. Could not find both quote characters."},
		{"#conditional_include *\"FSR\" \"a.sdr\"",
			"Shader main.sdr:1: Malformed conditional_include line. Expected + or -, got *."},
		{"#conditional_include +\"FSR",
			"Shader main.sdr:1: Malformed conditional_include line. Could not find both quote characters for capability."},
		// An unknown capability is fatal even where the sign would skip the include.
		{"#conditional_include -\"WARP_DRIVE\" \"a.sdr\"",
			"Shader main.sdr:1: Malformed conditional_include line. Capability WARP_DRIVE does not exist."},
		// Lines that end where the sign should stand.
		{"#conditional_include", "Shader main.sdr:1: Malformed conditional_include line. Expected + or -, got the end of "
								 "the line."},
		{"#conditional_include ", "Shader main.sdr:1: Malformed conditional_include line. Expected + or -, got the end "
								  "of the line."},
		{"#conditional_include -\"FSR\"", "Shader main.sdr:1: Malformed include line. Could not find both quote "
										 "characters."},
	};
	for (const auto& c : cases) {
		presenter->boxes.clear();
		EXPECT_EQ(handle_includes("main.sdr", std::string(c.line) + "\nnext\n"), "next\n") << c.line;
		ASSERT_EQ(presenter->boxes.size(), 1u) << c.line;
		EXPECT_NE(first_box().find(c.message), std::string::npos) << first_box();
	}
	EXPECT_EQ(renderer->count("is_capable"), 1u);
}

TEST_F(ShaderSources, PredefinesAndPrereplaces)
{
	const std::string source = "#predefine IF_FLAG if ((flags & %s) != 0) {\n"
							   "#predefine ENDIF_FLAG } %s\n"
							   "    #prereplace IF_FLAG MODEL_SDR_FLAG_FOG\n"
							   "#prereplace ENDIF_FLAG // MODEL_SDR_FLAG_FOG\n"
							   "plain\n";
	EXPECT_EQ(handle_predefines("main-f.sdr", source), "#define GLOBAL_FAR_Z 1000000.00\n"
														"\n"
														"\n"
														"if ((flags & MODEL_SDR_FLAG_FOG) != 0) {\n"
														"} // MODEL_SDR_FLAG_FOG\n"
														"plain\n");
	EXPECT_TRUE(presenter->boxes.empty());

	// The far plane is written with a decimal point whatever the locale.
	const char* previous = setlocale(LC_NUMERIC, nullptr);
	const std::string saved = previous != nullptr ? previous : "C";
	if (setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
		Global_far_z = 2500.5f;
		const std::string text = handle_predefines("x.sdr", "");
		setlocale(LC_NUMERIC, saved.c_str());
		EXPECT_EQ(text, "#define GLOBAL_FAR_Z 2500.50\n");
	}
}

// Shader files come from mods: a pattern is text, never a printf format.
TEST_F(ShaderSources, PatternsAreNotFormats)
{
	const std::string source = "#predefine HAZARD %n%x%s%d%%\n"
							   "#prereplace HAZARD value\n"
							   "#predefine MOD int(x) % 4 == %s\n"
							   "#prereplace MOD 1 %s\n";
	EXPECT_EQ(handle_predefines("mod.sdr", source),
		"#define GLOBAL_FAR_Z 1000000.00\n\n%n%xvalue%d%%\n\nint(x) % 4 == 1 %s\n");
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(ShaderSources, MalformedMacrosAreReportedAndLeaveEmptyLines)
{
	const struct {
		const char* lines;
		const char* message;
	} cases[] = {
		{"#predefine NOPATTERN", "Shader m.sdr: Malformed predefine line. Could not find define token."},
		{"#predefine NONE if (x) {", "Shader m.sdr: Malformed predefine line. Replacing string must have exactly one %s."},
		{"#predefine TWO %s and %s", "Shader m.sdr: Malformed predefine line. Replacing string must have exactly one %s."},
		{"#predefine SAME a %s\n#predefine SAME b %s", "Shader m.sdr: Malformed predefine line. Token SAME is already defined."},
		{"#prereplace NAME", "Shader m.sdr: Malformed prereplace line. Could not find define token."},
		{"#prereplace UNKNOWN x", "Shader m.sdr: Malformed prereplace line. Could not find token UNKNOWN."},
	};
	for (const auto& c : cases) {
		presenter->boxes.clear();
		const std::string output = handle_predefines("m.sdr", std::string(c.lines) + "\nnext\n");
		EXPECT_EQ(output.substr(output.find('\n') + 1), std::string(c.lines).find('\n') == std::string::npos ? "\nnext\n" : "\n\nnext\n")
			<< c.lines;
		ASSERT_EQ(presenter->boxes.size(), 1u) << c.lines;
		EXPECT_NE(first_box().find(c.message), std::string::npos) << first_box();
	}
	// "#predefine" wins over "#prereplace" on one line.
	presenter->boxes.clear();
	EXPECT_EQ(handle_predefines("m.sdr", "#predefine A #prereplace %s\n#prereplace A x\n"),
		"#define GLOBAL_FAR_Z 1000000.00\n\n#prereplace x\n");
	EXPECT_TRUE(presenter->boxes.empty());
}

// The built-in model flag header goes through both steps untouched: none of its lines may look
// like a directive of the engine's own.
TEST_F(ShaderSources, TheModelFlagHeaderHasNoEngineDirectives)
{
	Use_external_shaders = false;
	const default_file builtin = def_files_get("model_shader_flags.h");
	const std::string header(static_cast<const char*>(builtin.contents), builtin.size);
	const std::string included =
		handle_includes("main-f.sdr", "#define MODEL_SDR_FLAG_MODE_GLSL\n#include \"model_shader_flags.h\"\n");
	EXPECT_EQ(included, "#define MODEL_SDR_FLAG_MODE_GLSL\n#line 1 2\n" + header + "#line 3 1\n");
	EXPECT_EQ(handle_predefines("model_shader_flags.h", header), "#define GLOBAL_FAR_Z 1000000.00\n" + header);
	EXPECT_TRUE(presenter->boxes.empty());
}

} // namespace
