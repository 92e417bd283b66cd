#pragma once

namespace engine {
class GameObject;
}

namespace brontel {

// Destroys the objects right below a list container (at the end of the frame), keeping the container; with
// `activeOnly`, inactive children such as a template kept in the list stay.
void EmptyList(engine::GameObject& container, bool activeOnly = false);

}  // namespace brontel
