#pragma once
// Moveables: named animations whose target scripts and SEXPs send at run time. Each builds one
// animation per model instance that first places the submodel where it stands, then moves it to
// the target with the velocity and acceleration the table declared.

#include "model/animation/modelanimation.h"
#include "model/animation/modelanimation_segments.h"

class ik_constraint;

namespace animation {

class ModelAnimationMoveableOrientation : public ModelAnimationMoveable {
  public:
	ModelAnimationMoveableOrientation(std::shared_ptr<ModelAnimationSubmodel> submodel, const pbh_angles& angle);
	void update(polymodel_instance* pmi, const std::vector<std::any>& values) override;
	void initialize(ModelAnimationSet* set, polymodel_instance* pmi) override;
	static std::shared_ptr<ModelAnimationMoveable> parser();

	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	pbh_angles m_angle;
};

class ModelAnimationMoveableRotation : public ModelAnimationMoveable {
  public:
	ModelAnimationMoveableRotation(std::shared_ptr<ModelAnimationSubmodel> submodel, const pbh_angles& angle,
		const pbh_angles& velocity, std::optional<pbh_angles> acceleration);
	void update(polymodel_instance* pmi, const std::vector<std::any>& values) override;
	void initialize(ModelAnimationSet* set, polymodel_instance* pmi) override;
	static std::shared_ptr<ModelAnimationMoveable> parser();

	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	pbh_angles m_angle;
	pbh_angles m_velocity;
	std::optional<pbh_angles> m_acceleration;
};

class ModelAnimationMoveableAxisRotation : public ModelAnimationMoveable {
  public:
	ModelAnimationMoveableAxisRotation(std::shared_ptr<ModelAnimationSubmodel> submodel, float velocity,
		std::optional<float> acceleration, const vec3d& axis);
	void update(polymodel_instance* pmi, const std::vector<std::any>& values) override;
	void initialize(ModelAnimationSet* set, polymodel_instance* pmi) override;
	static std::shared_ptr<ModelAnimationMoveable> parser();

	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	float m_velocity;
	std::optional<float> m_acceleration;
	vec3d m_axis;
};

class ModelAnimationMoveableTranslation : public ModelAnimationMoveable {
  public:
	ModelAnimationMoveableTranslation(std::shared_ptr<ModelAnimationSubmodel> submodel, const vec3d& target,
		const vec3d& velocity, std::optional<vec3d> acceleration);
	void update(polymodel_instance* pmi, const std::vector<std::any>& values) override;
	void initialize(ModelAnimationSet* set, polymodel_instance* pmi) override;
	static std::shared_ptr<ModelAnimationMoveable> parser();

	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	vec3d m_target;
	vec3d m_velocity;
	std::optional<vec3d> m_acceleration;
};

class ModelAnimationMoveableIK : public ModelAnimationMoveable {
  public:
	struct moveable_link {
		std::shared_ptr<ModelAnimationSubmodel> submodel;
		std::shared_ptr<ik_constraint> constraint;
		std::optional<pbh_angles> acceleration;
	};
	ModelAnimationMoveableIK(std::vector<moveable_link> chain, float time);
	void update(polymodel_instance* pmi, const std::vector<std::any>& values) override;
	void initialize(ModelAnimationSet* set, polymodel_instance* pmi) override;
	static std::shared_ptr<ModelAnimationMoveable> parser();

	std::vector<moveable_link> m_chain;
	float m_time;
};

} // namespace animation
