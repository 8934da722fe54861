#pragma once
// Where paint tests write the images they paint, so a person can look at what a test saw: the
// folder "paint_artifacts" of the test artefacts (test_artefacts.h says where).

#include <string>

#include "test_artefacts.h"

namespace vorn {

inline std::string ArtefactPath(const char* name) { return ArtefactPath("paint_artifacts", name); }

}  // namespace vorn
