#pragma once
// The "streaminganim" object type: a generic animation that a script streams, held by value and
// unloaded when the script value goes.

#include "graphics/generic.h"
#include "scripting/ade_object.h"

namespace scripting {
namespace api {

class streaminganim_h {
  public:
	// Names the animation: at most 31 characters, without an extension.
	explicit streaminganim_h(const char* filename);
	// Takes the record over, leaving the other empty.
	streaminganim_h(streaminganim_h&& other) noexcept;
	streaminganim_h& operator=(streaminganim_h&& other) noexcept;
	streaminganim_h(const streaminganim_h&) = delete;
	streaminganim_h& operator=(const streaminganim_h&) = delete;
	~streaminganim_h();

	bool IsValid() const { return ga.frame_count > 0; }

	generic_anim ga;
};

const ade_obj<streaminganim_h>& l_streaminganim();

} // namespace api
} // namespace scripting
