// The plot core's state record.
#include "graphics/state.h"

namespace graphics {

GraphicsState state;

void Reset() {
    state = GraphicsState{};
}

} // namespace graphics
