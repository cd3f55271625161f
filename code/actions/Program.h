#pragma once
// Action programs: the sequences of actions that a class table gives under a key such as
// "$On Create:". A program set is read with its class; starting it for a host object hands one
// runner per program to the simulation executor, which steps it once per pass until its actions
// have run, one fails, or its host is gone.

#include "actions/Action.h"
#include "actions/expression/ExpressionScope.h"
#include "actions/expression/ProgramVariables.h"
#include "executor/Executor.h"
#include "math/vecmat.h"
#include "tracing/tracing.h"

#include <cstdint>
#include <memory>

struct object;

namespace actions {

// What the actions of one running program read and change.
struct ProgramLocals {
	// The host's slot in Objects and its signature when the program started; -1 for none.
	int objnum = -1;
	int objsig = -1;
	// The host-relative origin and orientation of positional actions, in the frame of the host
	// submodel. No action changes them; they work through «locals.position» and «locals.direction».
	vec3d localPosition = vm_zero_vector;
	matrix localOrientation = vm_identity_matrix;
	// The current host submodel; -1 for none.
	int hostSubobject = -1;
	// The game timestamp at which a pending "Wait" ends; -1 while none is pending.
	int waitTimestamp = -1;
	expression::ProgramVariables variables;
};

enum class ProgramState : int32_t {
	Running = 0, // waiting: step it again
	Done = 1,    // every action ran, or the host is gone
	Errored = 2, // an action failed
};

class Program {
  public:
	Program() = default;
	// Copies every action; the copies share their parameter expressions.
	Program(const Program& other);
	Program& operator=(const Program& other);
	Program(Program&&) = default;
	Program& operator=(Program&&) = default;

	void addAction(std::unique_ptr<Action> action) { m_actions.push_back(std::move(action)); }
	size_t getActionCount() const { return m_actions.size(); }
	const Action& getAction(size_t index) const { return *m_actions[index]; }

  private:
	ZRK_vector<std::unique_ptr<Action>> m_actions;
};

class ProgramInstance {
  public:
	// The program must outlive the instance (sets live with their class records until exit).
	ProgramInstance(const Program& program, ProgramLocals locals);

	// Runs actions from the current one until one waits, one fails or all ran; nothing runs when the
	// host object is gone.
	ProgramState step();

	const ProgramLocals& getLocals() const { return m_locals; }

  private:
	uint64_t m_nextAction = 0;
	ProgramLocals m_locals;
	const Program* m_program;
};

// The executor callback of one program instance.
class ProgramRunner {
  public:
	explicit ProgramRunner(ProgramInstance instance);
	ProgramRunner(const ProgramRunner& other);
	ProgramRunner& operator=(const ProgramRunner&) = delete;
	~ProgramRunner();

	// One step: Reschedule while the program waits, Done when it ended.
	executor::Executor::CallbackResult operator()();

  private:
	// Counts the live runners (programs started and not yet ended) as "RunningPrograms".
	tracing_counter_guard m_running;
	ProgramInstance m_instance;
};

class ProgramSet {
  public:
	ProgramSet() = default;
	explicit ProgramSet(ProgramContextFlags contextFlags) : m_contextFlags(contextFlags) {}

	// The scope that action expressions of a set may use: «locals.position» and
	// «locals.direction», both Vectors.
	static expression::ExpressionScope createParseScope();

	// Reads every program given under the key at the parse cursor: each occurrence of the key
	// starts a program, which takes the action lines that follow it. Without the key the set is
	// empty.
	static ProgramSet parseProgramSet(const char* key, ProgramContextFlags contextFlags);

	bool isEmpty() const { return m_programs.empty(); }
	ProgramContextFlags getContextFlags() const { return m_contextFlags; }
	const ZRK_vector<Program>& getPrograms() const { return m_programs; }

	// Starts every program for the host (null for none) and the host submodel (-1 for none); the
	// programs first run on the simulation executor's next pass. While the editor runs nothing is
	// started: nothing in the editor processes that executor.
	void start(const object* objp, int hostSubobject) const;

  private:
	ProgramContextFlags m_contextFlags;
	ZRK_vector<Program> m_programs;
};

} // namespace actions
