#include "actions/action_fixture.h"

#include "executor/Executor.h"
#include "gamesnd/gamesnd.h"
#include "io/timer.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "ship/ship.h"

#include <cstring>

namespace test {

namespace {

// A counter at 1 MHz: one tick is one microsecond.
uint64_t Fake_counter = 0;
uint64_t fake_counter()
{
	return Fake_counter;
}

} // namespace

ActionFixture::ActionFixture()
{
	Fake_counter = 1'000'000;
	timer_set_counter_source(fake_counter, 1'000'000);
	timer_init();
	advance_ms(1000);

	m_model.submodel = shared_array<bsp_info>::make(3);
	strcpy(m_model.submodel[0].name, "Body");
	strcpy(m_model.submodel[1].name, "Turret");
	m_model.submodel[1].parent = 0;
	m_model.submodel[1].offset = vm_make_vec(10.0f, 0.0f, 0.0f);
	strcpy(m_model.submodel[2].name, "Barrel");
	m_model.submodel[2].parent = 1;
	m_model.id = MODEL_ID;
	strcpy(m_model.filename, "fighter.brm");
	m_model.n_models = 3;
	Polygon_models[MODEL_ID % MAX_POLYGON_MODELS] = &m_model;

	object& host = Objects[HOST];
	host = object();
	host.type = OBJ_SHIP;
	host.instance = 2;
	host.signature = 41;
	m_instance = model_create_instance(HOST, MODEL_ID);
	Ships[2].model_instance_num = m_instance;

	particle::ParticleManager::create();
	particle::ParticleManager::get()->addEffect(particle::ParticleEffect("Smoke"));
	ZRK_vector<particle::ParticleEffect> sparks;
	sparks.emplace_back("Sparks");
	sparks.emplace_back("Sparks trail");
	particle::ParticleManager::get()->addEffect(std::move(sparks));

	Snds.clear();
	Snds.push_back({"Klaxon"});
	Snds.push_back({"Explosion"});
}

ActionFixture::~ActionFixture()
{
	for (auto& obj : Objects) {
		obj.signature = 0;
	}
	process();
	Objects[HOST] = object();
	Ships[2] = ship();
	model_delete_instance(m_instance);
	Polygon_models[MODEL_ID % MAX_POLYGON_MODELS] = nullptr;
	particle::ParticleManager::shutdown();
	Snds.clear();
	timer_set_counter_source(nullptr, 0);
}

void ActionFixture::advance_ms(uint64_t ms)
{
	Fake_counter += ms * 1000;
	timer_game_update();
}

actions::ProgramLocals ActionFixture::host_locals(int hostSubobject) const
{
	actions::ProgramLocals locals;
	locals.objnum = HOST;
	locals.objsig = Objects[HOST].signature;
	locals.hostSubobject = hostSubobject;
	locals.variables.setValue({"locals", "position"}, actions::expression::Value(vm_zero_vector));
	locals.variables.setValue({"locals", "direction"}, actions::expression::Value(vm_z_axis));
	return locals;
}

actions::ProgramSet ActionFixture::parse_set(const std::string& text, actions::ProgramContextFlags flags)
{
	parse_text(text);
	return actions::ProgramSet::parseProgramSet("$On Create:", flags);
}

void ActionFixture::process()
{
	executor::OnSimulationExecutor->process();
}

} // namespace test
