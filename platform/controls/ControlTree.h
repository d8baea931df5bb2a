// platform/controls/ControlTree.h: a count of the changes to the tree of controls (a control put into or taken out
// of a parent), so that lists made by walking the tree can tell whether they still hold.
#pragma once

#include <cstdint>

namespace ControlTree {

// Grows by one at every change of any parent's list of controls in the program.
std::uint64_t Generation();

// Marks a change (the tree's own code and registrations that change what a walk finds).
void Changed();

}  // namespace ControlTree
