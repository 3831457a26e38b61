#pragma once
// The one domain tag of the program's graph: every node, the handles and the input manager are bound to it.

namespace react {

struct D {};

} // namespace react
