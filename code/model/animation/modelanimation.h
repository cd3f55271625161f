#pragma once
// Data-defined animations of model submodels: doors, turrets, landing gear, cockpit needles. An
// owner (ship class, cockpit, weapon class, skybox) holds a ModelAnimationSet of animations bound to
// trigger types; each animation is a tree of segments and keeps a small play state per model
// instance, so that one animation object serves every ship of a class.

#include "globalincs/types.h"
#include "math/vecmat.h"

#include <any>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct polymodel;
struct polymodel_instance;
struct bsp_info;
struct submodel_instance;
struct ship_info;
struct ship;

namespace animation {

// ---------------------------------------------------------------------------------------------
// Trigger types, flags and states

// The trigger types; the values are stored in animations and passed by callers.
enum ModelAnimationTriggerType : int {
	Initial = 0,
	OnSpawn = 1,
	Docking_Stage1 = 2,
	Docking_Stage2 = 3,
	Docking_Stage3 = 4,
	Docked = 5,
	PrimaryBank = 6,
	SecondaryBank = 7,
	DockBayDoor = 8,
	Afterburner = 9,
	TurretFiring = 10,
	Scripted = 11,
	TurretFired = 12,
	PrimaryFired = 13,
	SecondaryFired = 14,
	NUM_TRIGGER_TYPES
};

// The subtype that stands for every subtype of a trigger.
constexpr int SUBTYPE_DEFAULT = INT_MAX;

struct TriggerTypeInfo {
	const char* name;
	// The one-shot "fired" triggers want the animation to return by itself.
	bool expectsAutoReset;
};
// The trigger type table by value; an unknown value throws std::out_of_range.
const TriggerTypeInfo& anim_trigger_info(int type);
const char* anim_trigger_name(int type);

// Trigger type of a name as the tables, SEXPs and scripts write it (old spellings included);
// -1 when unknown.
int anim_parse_legacy_type_name(const char* token);

// Bits of ModelAnimation::m_flags.
namespace AnimationFlag {
constexpr int AutoReverse = 1 << 0;
constexpr int ResetAtCompletion = 1 << 1;
constexpr int Loop = 1 << 2;
constexpr int RandomStartingPhase = 1 << 3;
constexpr int PauseOnReverse = 1 << 4;
constexpr int SeamlessWithStartup = 1 << 5;
} // namespace AnimationFlag

// Bits of instance_data::loopFlags used by seamless loops.
namespace LoopFlag {
constexpr int StopLooping = 1 << 0;
constexpr int LeavingLoop = 1 << 1;
constexpr int InLoop = 1 << 2;
} // namespace LoopFlag

enum class AnimationState : int { Stopped = 0, Running = 1, Paused = 2, Recalculate = 3 };
enum class AnimationDirection : int { Forward = 0, Reverse = 1 };
using ModelAnimationDirection = AnimationDirection;

// How a target given in a table relates to the submodel's state.
enum class ModelAnimationTargetMode : int { Relative = 0, Local = 1, Absolute = 2 };

// 32-bit FNV-1a over the bytes of the text.
uint32_t fnv1a32(const std::string& text);
// The id of an animation: FNV-1a(name + kind) XOR FNV-1a(owner). Kinds: 's' ship, 'c' cockpit,
// 'w' weapon, 'b' skybox and legacy ship-table animations.
int computeAnimationId(const std::string& name, char kindChar, const std::string& ownerName);

// ---------------------------------------------------------------------------------------------
// Submodel references and poses

class ModelAnimationSubmodel;
class ModelAnimationSet;

// The pose of one submodel as animations compute it: its translation and its orientation relative
// to its parent.
struct SubmodelState {
	vec3d offset = vm_zero_vector;
	matrix orientation = vm_identity_matrix;
};
using ModelAnimationSubmodelPose = SubmodelState;

struct SubmodelStateEntry {
	SubmodelState state;
	bool modified = false;
};
// Poses exchanged by segments, keyed by the identity of the shared reference.
using SubmodelStateBuffer = std::unordered_map<std::shared_ptr<ModelAnimationSubmodel>, SubmodelStateEntry>;
using ModelAnimationStateBuffer = SubmodelStateBuffer;

// A submodel named in a table, resolved per model to its index; keeps each instance's base pose.
class ModelAnimationSubmodel {
  public:
	explicit ModelAnimationSubmodel(std::string name);
	virtual ~ModelAnimationSubmodel() = default;

	// The submodel instance and its bsp_info; both null when it cannot be resolved.
	virtual std::pair<submodel_instance*, bsp_info*> findSubmodel(polymodel_instance* pmi);
	virtual void setShipClassName(const std::string& name);
	virtual std::shared_ptr<ModelAnimationSubmodel> clone() const;
	// Writes the pose into the submodel instance.
	virtual void applyState(const SubmodelState& state, polymodel_instance* pmi);

	bool saveBaseState(polymodel_instance* pmi, bool alsoResetPrevious);
	SubmodelState getBaseState(polymodel_instance* pmi);

	std::string m_name;
	std::unordered_map<const polymodel*, int> m_indexCache;
	bool m_isTurret = false;
	std::unordered_map<int, SubmodelState> m_baseStates;

  protected:
	// The submodel index for the model, and whether the answer may be cached.
	virtual std::pair<int, bool> resolveIndex(polymodel_instance* pmi, const polymodel* pm);
};

// A turret's base or gun submodel, found through the ship class's turret subsystem.
class ModelAnimationSubmodelTurret : public ModelAnimationSubmodel {
  public:
	ModelAnimationSubmodelTurret(std::string name, bool isArm, std::string shipClassName);

	std::pair<submodel_instance*, bsp_info*> findSubmodel(polymodel_instance* pmi) override;
	void setShipClassName(const std::string& name) override;
	std::shared_ptr<ModelAnimationSubmodel> clone() const override;
	void applyState(const SubmodelState& state, polymodel_instance* pmi) override;

	std::string m_shipClassName;
	bool m_isArm;

  protected:
	std::pair<int, bool> resolveIndex(polymodel_instance* pmi, const polymodel* pm) override;
};

// The set's shared reference for the same submodel (plain or turret) as the given one.
std::shared_ptr<ModelAnimationSubmodel> rebindSubmodel(
	const std::shared_ptr<ModelAnimationSubmodel>& ref, ModelAnimationSet* set);

// ---------------------------------------------------------------------------------------------
// Segments

// Carries what segment parsers need beyond the text: the animation's name for messages and the
// submodel that an enclosing container named.
struct ModelAnimationParseHelper {
	std::string m_animationName;
	std::shared_ptr<ModelAnimationSubmodel> m_parentSubmodel;
};

// A node of an animation's segment tree. Everything that depends on a model instance is computed
// by prepare for that instance and kept under its id.
class ModelAnimationSegment {
  public:
	virtual ~ModelAnimationSegment() = default;
	virtual ModelAnimationSegment* clone() const = 0;
	// current: the pose the other animations give; base: the resting pose plus this animation's
	// earlier end poses.
	virtual void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) = 0;
	virtual void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) = 0;
	// Effects at instants in [from, to] of this segment's time (both ends included).
	virtual void fireEvents(SubmodelStateBuffer& buffer, float from, float to, AnimationDirection direction, int pmi_id);
	virtual void rebindSubmodels(ModelAnimationSet* set);
	virtual void halt(int pmi_id);

	// The duration prepared for the instance; an instance never prepared throws std::out_of_range.
	float getDuration(int pmi_id) const { return m_durations.at(pmi_id); }

	std::unordered_map<int, float> m_durations;
};

// ---------------------------------------------------------------------------------------------
// Animations

class ModelAnimation : public std::enable_shared_from_this<ModelAnimation> {
  public:
	struct instance_data {
		AnimationState state = AnimationState::Stopped;
		AnimationDirection direction = AnimationDirection::Forward;
		float time = 0.0f;     // seconds into the animation
		float duration = 0.0f; // seconds, set when the animation (re)starts
		int loopFlags = 0;
		float speed = 1.0f; // written by drivers; nothing reads it
	};
	using TimeFunction = std::function<void(const ModelAnimation&, instance_data&, polymodel_instance*, float)>;
	using Driver = std::function<void(ModelAnimation&, instance_data&, polymodel_instance*)>;

	ModelAnimation(bool isInitialType, bool syncMultiplayer, bool canChangeState, ModelAnimationSet* set);
	ModelAnimation(const ModelAnimation& other) = default;
	ModelAnimation& operator=(const ModelAnimation& other) = default;

	void setRootSegment(std::shared_ptr<ModelAnimationSegment> segment) { m_root = std::move(segment); }

	void start(polymodel_instance* pmi, AnimationDirection direction, bool forced = false, bool instant = false,
		bool pause = false, std::optional<float> startTime = std::nullopt);
	AnimationState step(float frameTime, polymodel_instance* pmi, SubmodelStateBuffer& buffer, bool computeOnly = false);
	void forceRecalculate(polymodel_instance* pmi);
	float getInstanceTime(int pmi_id) const;
	void stop(int pmi_id, bool haltEffects);

	// The instance's record, created with defaults when absent.
	instance_data& instanceData(int pmi_id) { return m_instances[pmi_id]; }

	static void stopAll(polymodel_instance* pmi);
	static void pruneRegistry();

	std::unordered_map<int, instance_data> m_instances;
	ModelAnimationSet* m_set;
	bool m_isInitialType;
	bool m_syncMultiplayer;
	bool m_canChangeState;
	std::string m_name;
	int m_flags = 0;
	float m_loopStartTime = 0.0f;
	TimeFunction m_timeFunction;
	std::vector<Driver> m_propertyDrivers;
	std::vector<Driver> m_startupDrivers;
	int m_id = 0;
	std::shared_ptr<ModelAnimationSegment> m_root;

  private:
	void resetInstance(instance_data& data);
};

// Advances the instance's time by the frame time and applies the flags at the ends of a run.
void stepTimeDefault(const ModelAnimation& anim, ModelAnimation::instance_data& data, polymodel_instance* pmi, float dt);

// Mode 0 bounces t into [low, high] (flipped: an odd number of reflections), 1 reflects once and
// clamps, 2 clamps, 3 wraps; any other mode returns t unchanged.
std::pair<float, bool> wrapTime(float t, float low, float high, int mode);

// ---------------------------------------------------------------------------------------------
// Moveables

// An animation whose target a script or SEXP sets at run time; one animation per model instance.
class ModelAnimationMoveable {
  public:
	virtual ~ModelAnimationMoveable() = default;
	// values: numbers, each an int (degrees, or hundredths of a unit).
	virtual void update(polymodel_instance* pmi, const std::vector<std::any>& values) = 0;
	virtual void initialize(ModelAnimationSet* set, polymodel_instance* pmi) = 0;

	std::unordered_map<int, std::shared_ptr<ModelAnimation>> m_instanceAnimations;
};

// ---------------------------------------------------------------------------------------------
// Sets and lists

// Animations found by a look-up for one model instance, started as a whole.
class AnimationList {
  public:
	std::vector<std::shared_ptr<ModelAnimation>> animations;
	int pmi_id = -1;

	bool start(AnimationDirection direction, bool forced = false, bool instant = false, bool pause = false) const;
	// Milliseconds until the longest started animation of the list has run once.
	int getTime() const;
	void setSpeed(float speed) const;
	void stopLooping() const;

	AnimationList& operator+=(const AnimationList& rhs);
	AnimationList operator+(const AnimationList& rhs) const;
};

// Reads one driver source at the parse cursor; empty when no name matches.
using DriverSourceReader = std::function<std::function<float(polymodel_instance*)>()>;

class ModelAnimationSet {
  public:
	using TriggerKey = std::pair<int, int>;
	using NamedAnimations = std::unordered_map<std::string, std::vector<std::shared_ptr<ModelAnimation>>>;

	explicit ModelAnimationSet(std::string name = "");
	ModelAnimationSet(const ModelAnimationSet& other);
	ModelAnimationSet(ModelAnimationSet&& other) noexcept;
	ModelAnimationSet& operator=(const ModelAnimationSet& other);
	ModelAnimationSet& operator=(ModelAnimationSet&& other) noexcept;

	std::shared_ptr<ModelAnimationSubmodel> getSubmodel(const std::string& name);
	std::shared_ptr<ModelAnimationSubmodel> getSubmodel(const std::string& name, const std::string& shipClassName, bool isArm);

	std::shared_ptr<ModelAnimation> emplace(const std::shared_ptr<ModelAnimation>& animTemplate, const std::string& name,
		const std::string& triggerName, int type, int subtype, int id);
	void setShipClassName(const std::string& name);
	void clearInstanceData(polymodel_instance* pmi);

	struct TriggerEntry {
		int type;
		int subtype;
		const std::string* name;
	};
	std::vector<TriggerEntry> listTriggers() const;
	std::vector<std::string> listMoveables() const;
	std::vector<std::string> listAnimationNames() const;
	bool isEmpty() const;

	// Running.
	void fillBaseStates(polymodel_instance* pmi, SubmodelStateBuffer& buffer);
	void applySubmodelStates(polymodel_instance* pmi, SubmodelStateBuffer& buffer);

	// Look-ups.
	AnimationList getAll(polymodel_instance* pmi, int type, int subtype, bool strict = false) const;
	AnimationList getAllByTriggerName(polymodel_instance* pmi, int type, const std::string& triggerName, int subtype) const;
	AnimationList getAllFighterbay(polymodel_instance* pmi, unsigned int door) const;
	AnimationList getByTriggerText(polymodel_instance* pmi, int type, const std::string& text) const;

	// Moveables.
	void initializeMoveables(polymodel_instance* pmi);
	bool updateMoveable(polymodel_instance* pmi, const std::string& name, const std::vector<std::any>& values);
	bool advanceMoveable(polymodel_instance* pmi, const std::string& name);

	// Attaching from the owners' tables, at the parse cursor.
	void attachAnimations(char kindChar, const std::string& ownerName);
	void attachMoveables();
	void parseDriverSets(char kindChar, const std::string& ownerName, const DriverSourceReader& sourceReader);
	void bindShipClass(const ship_info* sip);
	void parseShipDriverSets(const std::string& className);

	std::vector<std::shared_ptr<ModelAnimationSubmodel>> m_submodels;
	std::string m_shipClassName;
	std::map<TriggerKey, NamedAnimations> m_animations;
	std::unordered_map<std::string, std::shared_ptr<ModelAnimationMoveable>> m_moveables;

  private:
	void adoptAnimations();
	void appendEntry(AnimationList& list, int type, int subtype, const std::string* triggerName) const;
};

// A new ship's animations: initial ones applied, moveables initialised, on-spawn ones started.
void initializeShipAnimations(const ship* shipp);

// ---------------------------------------------------------------------------------------------
// Program-wide stores

using SegmentParser = std::function<std::shared_ptr<ModelAnimationSegment>(ModelAnimationParseHelper*)>;
using MoveableParser = std::function<std::shared_ptr<ModelAnimationMoveable>()>;

// Segment keyword -> parser, and moveable type name -> parser; filled on first use.
const std::unordered_map<std::string, SegmentParser>& segment_parsers();
const std::unordered_map<std::string, MoveableParser>& moveable_parsers();

struct ParsedAnimation {
	std::shared_ptr<ModelAnimation> animation;
	int type = 0;
	std::string triggerName;
	int subtype = SUBTYPE_DEFAULT;
};
// Parsed definitions by name (animations as written, moveables lower-cased).
std::unordered_map<std::string, ParsedAnimation>& parsed_animations();
std::unordered_map<std::string, std::shared_ptr<ModelAnimationMoveable>>& parsed_moveables();
// Every attached animation by id.
std::unordered_map<int, std::shared_ptr<ModelAnimation>>& animation_id_map();

struct RegistryEntry {
	ModelAnimationSet* set = nullptr;
	std::vector<std::shared_ptr<ModelAnimation>> animations;
};
// Animations started on each model instance, by instance id.
std::unordered_map<int, RegistryEntry>& animation_registry();

// Forgets the parsed definitions, the id map and the registry (tests, and a new table load).
void animation_reset_all();

// ---------------------------------------------------------------------------------------------
// Tables

// Empties the stores and reads every "*-anim.tbm".
void loadAnimationTables();
void parseAnimationFile(const char* path);
void parseAnimation();
void parseMoveable();
std::shared_ptr<ModelAnimationSegment> parseSegment(ModelAnimationParseHelper* helper);
std::shared_ptr<ModelAnimationSubmodel> parseSubmodelReference();
ModelAnimationTargetMode parseCoordinateMode();

// One "$animation:" "triggered" entry of a ship class's subsystem, at the parse cursor.
void parseLegacyAnimation(const char* subsystemName, ship_info* sip);

} // namespace animation
