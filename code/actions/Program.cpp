#include "actions/Program.h"

#include "actions/ActionManager.h"
#include "globalincs/systemvars.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

namespace actions {

using expression::ValueType;

namespace {

const vec3d Forward_unit_vector = vm_make_vec(0.0f, 0.0f, 1.0f);

} // namespace

Program::Program(const Program& other)
{
	m_actions.reserve(other.m_actions.size());
	for (const auto& action : other.m_actions) {
		m_actions.push_back(action->clone());
	}
}

Program& Program::operator=(const Program& other)
{
	if (this != &other) {
		Program copy(other);
		m_actions = std::move(copy.m_actions);
	}
	return *this;
}

ProgramInstance::ProgramInstance(const Program& program, ProgramLocals locals)
	: m_locals(std::move(locals)), m_program(&program)
{
}

ProgramState ProgramInstance::step()
{
	const int objnum = m_locals.objnum;
	if (objnum < 0 || objnum >= MAX_OBJECTS || m_locals.objsig <= 0 || Objects[objnum].signature != m_locals.objsig) {
		return ProgramState::Done;
	}

	while (m_nextAction < m_program->getActionCount()) {
		switch (m_program->getAction(static_cast<size_t>(m_nextAction)).execute(m_locals)) {
		case ActionResult::Errored:
			return ProgramState::Errored;
		case ActionResult::Wait:
			return ProgramState::Running;
		case ActionResult::Finished:
			++m_nextAction;
			break;
		}
	}
	return ProgramState::Done;
}

ProgramRunner::ProgramRunner(ProgramInstance instance)
	: m_running(tracing::RunningPrograms), m_instance(std::move(instance))
{
}

ProgramRunner::ProgramRunner(const ProgramRunner& other)
	: m_running(tracing::RunningPrograms), m_instance(other.m_instance)
{
}

ProgramRunner::~ProgramRunner() = default;

executor::Executor::CallbackResult ProgramRunner::operator()()
{
	tracing_scope scope(tracing::StepOneProgram);
	return m_instance.step() == ProgramState::Running ? executor::Executor::CallbackResult::Reschedule
													  : executor::Executor::CallbackResult::Done;
}

expression::ExpressionScope ProgramSet::createParseScope()
{
	expression::ExpressionScope root;
	auto& locals = root.addScope("locals");
	locals.addVariable("position", ValueType::Vector);
	locals.addVariable("direction", ValueType::Vector);
	return root;
}

ProgramSet ProgramSet::parseProgramSet(const char* key, ProgramContextFlags contextFlags)
{
	ProgramSet set(contextFlags);
	const expression::ExpressionScope scope = createParseScope();

	while (optional_string(key)) {
		Program program;
		while (auto action = ActionManager::instance().parseAction(contextFlags, scope)) {
			program.addAction(std::move(action));
		}
		set.m_programs.push_back(std::move(program));
	}
	return set;
}

void ProgramSet::start(const object* objp, int submodel) const
{
	if (m_contextFlags[ProgramContextFlag::HasObject]) {
		HCO_ASSERT_MSG(objp != nullptr, "Invalid object pointer supplied.");
	}
	if (m_contextFlags[ProgramContextFlag::HasSubobject]) {
		HCO_ASSERT_MSG(submodel >= 0, "Invalid subobject supplied.");
	}

	if (Mivrel_running) {
		// Started here, the programs would wait in the simulation executor for good.
		static bool logged = false;
		if (!logged) {
			outwnd_log("Action programs are not started while the editor runs.\n");
			logged = true;
		}
		return;
	}

	for (const auto& program : m_programs) {
		ProgramLocals locals;
		if (objp != nullptr) {
			locals.objnum = static_cast<int>(objp - Objects);
			locals.objsig = objp->signature;
		}
		locals.hostSubobject = submodel;
		locals.variables.setValue({"locals", "position"}, expression::Value(vm_zero_vector));
		locals.variables.setValue({"locals", "direction"}, expression::Value(Forward_unit_vector));

		executor::OnSimulationExecutor->post(ProgramRunner(ProgramInstance(program, std::move(locals))));
	}
}

} // namespace actions
