#pragma once
// A game folder with the bitmap manager started over fake image readers, where a test writes
// .brm files with the model writer and loads them through the model slots. Every model, instance
// and id counter is forgotten afterwards, and the reports made by design on bad data return to the
// code under test.

#include "bmpman/bmpman_fixture.h"
#include "model/model_internal.h"
#include "util/brm_writer.h"

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test {

class ModelTest : public BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		timer_init();
		write_user("data/debug_filter.cfg", "+Model\n+Maps\n+Warning\n+wash\n+General\n");
		m_log = std::make_unique<ScopedLog>(true);
		model_free_all();
		Model_signature = 0;
		m_saved_editor = Mivrel_running;
		Mivrel_running = false;
		// The texture of small_model().
		write_texture("hull");
	}

	void TearDown() override
	{
		model_free_all();
		Bsp_collision_tree_list.clear();
		Model_signature = 0;
		Mivrel_running = m_saved_editor;
		m_log.reset();
		BitmapTest::TearDown();
	}

	// Writes the model as data\models\<name>.
	void write_model(const std::string& name, const brm::Model& model) { write_raw_model(name, model.bytes()); }
	void write_raw_model(const std::string& name, const std::string& bytes) { write_game("data/models/" + name, bytes); }
	// A texture the fake readers load: a 32-bit still image in data\maps.
	void write_texture(const std::string& name, const std::string& options = "")
	{
		write_game("data/maps/" + name + ".tga", fake_image(4, 4, 32, options));
	}

	// Writes, starts the file system and loads; the model or null.
	polymodel* load(const std::string& name, const brm::Model& model, ship_info* sip = nullptr)
	{
		write_model(name, model);
		start();
		const int id = model_load(name.c_str(), sip, 1);
		return id >= 0 ? model_get(id) : nullptr;
	}

	// As load, for a further model once the file system runs.
	polymodel* load_more(const std::string& name, const brm::Model& model)
	{
		write_model(name, model);
		cf_rebuild_index();
		const int id = model_load(name.c_str(), nullptr, 1);
		return id >= 0 ? model_get(id) : nullptr;
	}

	std::string model_log() const { return m_log->contents(); }
	bool model_logged(const std::string& text) const { return model_log().find(text) != std::string::npos; }
	bool warned(const std::string& text) { return boxes_with(text) > 0; }

	// A small model: "hull" (submodel 0, a box, detail 0) with two children "left" and "right".
	static brm::Model small_model()
	{
		brm::Model m;
		m.textures = {"hull"};
		m.detail_levels = {0};
		m.radius = 12.0f;
		brm::Submodel hull;
		hull.number = 0;
		hull.name = "hull";
		hull.radius = 10.0f;
		hull.min = brm::v3(-5, -5, -5);
		hull.max = brm::v3(5, 5, 5);
		hull.bsp = brm::bsp_data(brm::box(hull.min, hull.max, 0), brm::BspLayout::Tmap2Tree);
		m.submodels.push_back(hull);
		for (int i = 1; i <= 2; ++i) {
			brm::Submodel side;
			side.number = i;
			side.name = i == 1 ? "left" : "right";
			side.parent = 0;
			side.offset = brm::v3(i == 1 ? -6.0f : 6.0f, 0, 0);
			side.bsp = brm::bsp_data(brm::box(brm::v3(-1, -1, -1), brm::v3(1, 1, 1), 0), brm::BspLayout::Tmap2Tree);
			m.submodels.push_back(side);
		}
		return m;
	}

  private:
	std::unique_ptr<ScopedLog> m_log;
	bool m_saved_editor = false;
};

} // namespace test
