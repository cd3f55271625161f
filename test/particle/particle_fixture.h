#pragma once
// A started bitmap manager over a game folder with a still image ("dot.tga"), an animation of 8
// frames at 16 fps ("anim8.ani"), the curve table and an empty particle manager, in game mode so
// that effects load their bitmaps. Everything is reset afterwards.

#include "bmpman/bmpman_fixture.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/curve.h"
#include "parse/parselo.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleParse.h"
#include "particle/ParticleParseInternal.h"
#include "particle/particle.h"
#include "render/3d.h"
#include "utils/Random.h"

#include <cstring>
#include <string>

namespace test {

class ParticleTest : public BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		write_game("data/effects/dot.tga", fake_image(4, 4, 32));
		write_game("data/effects/anim8.ani", fake_ani(4, 4, 8, 16));
		start();
		curves_init();
		// "Linear": y = x from 0 to 1.
		Curves.push_back(Curve{"Linear", {{{0, 0}, CurveInterpFunction::Linear, 0, 0}, {{1, 1}, CurveInterpFunction::Linear, 0, 0}}});
		m_saved_running = Mivrel_running;
		m_saved_detail = Detail;
		Mivrel_running = false;
		Detail.num_particles = 4;
		Eye_position = vm_zero_vector;
		Frametime = 0.0f;
		random_seed(1);
		particle::ParticleManager::create();
	}

	void TearDown() override
	{
		particle::ParticleManager::shutdown();
		particle::reset_legacy_bitmaps();
		particle::Particles_enabled = true;
		Curves.clear();
		Mivrel_running = m_saved_running;
		Detail = m_saved_detail;
		BitmapTest::TearDown();
	}

	// Makes the text the particle table being read, and reads it.
	void read_table(const std::string& raw, const char* filename = "test-part.tbm")
	{
		reserve_parse_buffers(raw.size() + 1);
		memcpy(Parse_raw_text, raw.data(), raw.size());
		strcpy(Parse_file_name, filename);
		build_processed_text();
		rewind_parse();
		particle::particle_parse_table_text(filename);
	}

	static particle::ParticleManager& manager() { return *particle::ParticleManager::get(); }
	static const ZRK_vector<particle::ParticleEffect>& effect(const char* name)
	{
		return manager().getEffect(manager().getEffectByName(name));
	}
	int bitmap(const char* name) { return bm_load_animation(name); }

  private:
	bool m_saved_running = false;
	detail_levels m_saved_detail;
};

} // namespace test
