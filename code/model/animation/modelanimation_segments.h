#pragma once
// The segment kinds of model animations: containers that run children in sequence or together,
// waits, instant sets of an angle, offset or orientation, timed rotations and translations with an
// optional acceleration profile, sounds and particles around an inner segment, and an
// inverse-kinematics chain.

#include "gamesnd/gamesnd.h"
#include "model/animation/modelanimation.h"
#include "particle/ParticleManager.h"

#include <map>

class ik_constraint;

namespace animation {

class ModelAnimationSegmentSerial : public ModelAnimationSegment {
  public:
	ModelAnimationSegment* clone() const override;
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) override;
	void fireEvents(SubmodelStateBuffer& buffer, float from, float to, AnimationDirection direction, int pmi_id) override;
	void rebindSubmodels(ModelAnimationSet* set) override;
	void halt(int pmi_id) override;

	void addSegment(std::shared_ptr<ModelAnimationSegment> segment);
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	std::vector<std::shared_ptr<ModelAnimationSegment>> m_segments;
};

class ModelAnimationSegmentParallel : public ModelAnimationSegment {
  public:
	ModelAnimationSegment* clone() const override;
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) override;
	void fireEvents(SubmodelStateBuffer& buffer, float from, float to, AnimationDirection direction, int pmi_id) override;
	void rebindSubmodels(ModelAnimationSet* set) override;
	void halt(int pmi_id) override;

	void addSegment(std::shared_ptr<ModelAnimationSegment> segment);
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	std::vector<std::shared_ptr<ModelAnimationSegment>> m_segments;
};

class ModelAnimationSegmentWait : public ModelAnimationSegment {
  public:
	explicit ModelAnimationSegmentWait(float time) : m_time(time) {}
	ModelAnimationSegment* clone() const override { return new ModelAnimationSegmentWait(*this); }
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer&, float, int) override {}
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	float m_time;
};

class ModelAnimationSegmentSetAngle : public ModelAnimationSegment {
  public:
	ModelAnimationSegmentSetAngle(std::shared_ptr<ModelAnimationSubmodel> submodel, float angle);
	ModelAnimationSegment* clone() const override { return new ModelAnimationSegmentSetAngle(*this); }
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) override;
	void rebindSubmodels(ModelAnimationSet* set) override;
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	float m_angle; // radians
	matrix m_rot = vm_identity_matrix;
};

class ModelAnimationSegmentSetOffset : public ModelAnimationSegment {
  public:
	ModelAnimationSegmentSetOffset(
		std::shared_ptr<ModelAnimationSubmodel> submodel, const vec3d& target, ModelAnimationTargetMode mode);
	ModelAnimationSegment* clone() const override { return new ModelAnimationSegmentSetOffset(*this); }
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) override;
	void rebindSubmodels(ModelAnimationSet* set) override;
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	std::map<int, vec3d> m_instances;
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	vec3d m_target;
	ModelAnimationTargetMode m_mode;
};

class ModelAnimationSegmentSetOrientation : public ModelAnimationSegment {
  public:
	ModelAnimationSegmentSetOrientation(
		std::shared_ptr<ModelAnimationSubmodel> submodel, const pbh_angles& angle, ModelAnimationTargetMode mode);
	ModelAnimationSegmentSetOrientation(
		std::shared_ptr<ModelAnimationSubmodel> submodel, const matrix& orientation, ModelAnimationTargetMode mode);
	ModelAnimationSegment* clone() const override { return new ModelAnimationSegmentSetOrientation(*this); }
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) override;
	void rebindSubmodels(ModelAnimationSet* set) override;
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	std::map<int, matrix> m_instances;
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	std::optional<pbh_angles> m_targetAngle;
	std::optional<matrix> m_targetOrientation;
	ModelAnimationTargetMode m_mode;
};

// One axis of a timed movement, as prepare derives it for an instance.
struct MovementAxis {
	float velocity = 0.0f;
	float target = 0.0f;
	float time = 0.0f;
	std::optional<float> acceleration;
	std::optional<float> accelerationTime;
};

// Derives an axis's velocity, distance, time and acceleration from the two (of target, velocity,
// time) given and the optional acceleration. A zero acceleration is taken as none. Returns false
// when the given time is not positive (the caller reports it).
bool movement_prepare_axis(MovementAxis& axis, std::optional<float> target, std::optional<float> velocity,
	std::optional<float> time, std::optional<float> acceleration, bool& zeroVelocity);
// The distance covered at time t, clamped to the target.
float movement_distance_at(const MovementAxis& axis, float t);

class ModelAnimationSegmentRotation : public ModelAnimationSegment {
  public:
	struct instance_data {
		MovementAxis axes[3]; // pitch, bank, heading
	};
	ModelAnimationSegmentRotation(std::shared_ptr<ModelAnimationSubmodel> submodel, std::optional<pbh_angles> targetAngle,
		std::optional<pbh_angles> velocity, std::optional<float> time, std::optional<pbh_angles> acceleration,
		ModelAnimationTargetMode mode = ModelAnimationTargetMode::Relative);
	ModelAnimationSegment* clone() const override { return new ModelAnimationSegmentRotation(*this); }
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) override;
	void rebindSubmodels(ModelAnimationSet* set) override;
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	std::optional<pbh_angles> m_targetAngle;
	std::optional<pbh_angles> m_velocity;
	std::optional<float> m_time;
	std::optional<pbh_angles> m_acceleration;
	ModelAnimationTargetMode m_mode;
	std::map<int, instance_data> m_instances;
};

class ModelAnimationSegmentAxisRotation : public ModelAnimationSegment {
  public:
	ModelAnimationSegmentAxisRotation(std::shared_ptr<ModelAnimationSubmodel> submodel, std::optional<float> targetAngle,
		std::optional<float> velocity, std::optional<float> time, std::optional<float> acceleration, const vec3d& axis);
	ModelAnimationSegment* clone() const override { return new ModelAnimationSegmentAxisRotation(*this); }
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) override;
	void rebindSubmodels(ModelAnimationSet* set) override;
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	std::optional<float> m_targetAngle;
	std::optional<float> m_velocity;
	std::optional<float> m_time;
	std::optional<float> m_acceleration;
	vec3d m_axis;
	std::map<int, MovementAxis> m_instances;
};

enum class ModelAnimationCoordinateSystem : int { Parent = 0, LocalAtStart = 1, LocalCurrent = 2 };

class ModelAnimationSegmentTranslation : public ModelAnimationSegment {
  public:
	struct instance_data {
		MovementAxis axes[3]; // x, y, z
		matrix startOrientation = vm_identity_matrix;
	};
	ModelAnimationSegmentTranslation(std::shared_ptr<ModelAnimationSubmodel> submodel, std::optional<vec3d> target,
		std::optional<vec3d> velocity, std::optional<float> time, std::optional<vec3d> acceleration,
		ModelAnimationCoordinateSystem coordinateSystem = ModelAnimationCoordinateSystem::Parent,
		ModelAnimationTargetMode mode = ModelAnimationTargetMode::Relative);
	ModelAnimationSegment* clone() const override { return new ModelAnimationSegmentTranslation(*this); }
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) override;
	void rebindSubmodels(ModelAnimationSet* set) override;
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	std::optional<vec3d> m_target;
	std::optional<vec3d> m_velocity;
	std::optional<float> m_time;
	std::optional<vec3d> m_acceleration;
	ModelAnimationCoordinateSystem m_coordinateSystem;
	ModelAnimationTargetMode m_mode;
	std::map<int, instance_data> m_instances;
};

// What Sound During plays through; the default goes to the sound layer, tests replace it.
struct AnimationSoundPlayer {
	std::function<int(gamesnd_id)> play;
	std::function<int(gamesnd_id)> playLooping;
	std::function<int(gamesnd_id, const vec3d& position, float radius, bool looping)> play3d;
	std::function<void(int handle)> stop;
	std::function<bool(int handle)> isPlaying;
	// Sounds are only tested and stopped while the sound layer runs.
	std::function<bool()> enabled;
};
AnimationSoundPlayer& animation_sound_player();
void animation_sound_player_reset();

class ModelAnimationSegmentSoundDuring : public ModelAnimationSegment {
  public:
	struct instance_data {
		int handle = -1;
		bool looping = false;
	};
	ModelAnimationSegmentSoundDuring(std::shared_ptr<ModelAnimationSegment> segment, gamesnd_id start, gamesnd_id end,
		gamesnd_id loop, float radius, bool flipIfReversed, bool interruptPlaying,
		std::shared_ptr<ModelAnimationSubmodel> submodel = nullptr, std::optional<vec3d> position = std::nullopt);
	ModelAnimationSegment* clone() const override;
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) override;
	void fireEvents(SubmodelStateBuffer& buffer, float from, float to, AnimationDirection direction, int pmi_id) override;
	void rebindSubmodels(ModelAnimationSet* set) override;
	void halt(int pmi_id) override;
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	std::shared_ptr<ModelAnimationSegment> m_segment;
	std::map<int, instance_data> m_instances;
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	std::optional<vec3d> m_position;
	float m_radius;
	gamesnd_id m_start;
	gamesnd_id m_end;
	gamesnd_id m_loop;
	bool m_flipIfReversed;
	bool m_interruptPlaying;

  private:
	void playStartEnd(gamesnd_id sound, int pmi_id);
	int playSound(gamesnd_id sound, int pmi_id, bool looping);
	// The instance whose events are being fired; the sound position is taken from it.
	polymodel_instance* instanceOf(int pmi_id) const;
};

class ModelAnimationSegmentParticlesDuring : public ModelAnimationSegment {
  public:
	ModelAnimationSegmentParticlesDuring(std::shared_ptr<ModelAnimationSegment> segment,
		particle::ParticleEffectHandle effect, float atTime, std::shared_ptr<ModelAnimationSubmodel> submodel = nullptr,
		std::optional<vec3d> position = std::nullopt, std::optional<matrix> orientation = std::nullopt,
		std::optional<AnimationDirection> limitDirection = std::nullopt);
	ModelAnimationSegment* clone() const override;
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) override;
	void fireEvents(SubmodelStateBuffer& buffer, float from, float to, AnimationDirection direction, int pmi_id) override;
	void rebindSubmodels(ModelAnimationSet* set) override;
	void halt(int pmi_id) override;
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	std::shared_ptr<ModelAnimationSegment> m_segment;
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	std::optional<vec3d> m_position;
	std::optional<matrix> m_orientation;
	std::optional<AnimationDirection> m_limitDirection;
	particle::ParticleEffectHandle m_effect;
	float m_atTime;

  private:
	void emit(int pmi_id);
};

class ModelAnimationSegmentIK : public ModelAnimationSegment {
  public:
	struct chain_link {
		std::shared_ptr<ModelAnimationSubmodel> submodel;
		std::shared_ptr<ik_constraint> constraint;
		std::shared_ptr<ModelAnimationSegmentRotation> rotation;
	};
	ModelAnimationSegmentIK(const vec3d& targetPosition, std::optional<matrix> targetOrientation);
	ModelAnimationSegment* clone() const override;
	void prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi) override;
	void computeState(SubmodelStateBuffer& buffer, float time, int pmi_id) override;
	void rebindSubmodels(ModelAnimationSet* set) override;
	static std::shared_ptr<ModelAnimationSegment> parse(ModelAnimationParseHelper* data);

	// Appends a link and its rotation to the chain.
	void addLink(std::shared_ptr<ModelAnimationSubmodel> submodel, std::shared_ptr<ik_constraint> constraint,
		std::shared_ptr<ModelAnimationSegmentRotation> rotation);

	vec3d m_targetPosition;
	std::optional<matrix> m_targetOrientation;
	std::vector<chain_link> m_chain;
	std::shared_ptr<ModelAnimationSegmentParallel> m_segment;
};

// Reads "$Chain Link:" blocks at the cursor (the IK segment's and the IK moveable's).
struct ParsedChainLink {
	std::shared_ptr<ModelAnimationSubmodel> submodel;
	std::shared_ptr<ik_constraint> constraint;
	std::optional<pbh_angles> acceleration;
};
std::vector<ParsedChainLink> parse_chain_links(ModelAnimationParseHelper* data);

} // namespace animation
