#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace brontel {

namespace detail {
// The readable, namespace-qualified name of a type ("brontel::RankingHandler").
std::string TypeName(const std::type_info& type);
}  // namespace detail

// Base of the single-instance scene components (`class RankingHandler : public
// SingletonComponent<RankingHandler>`). The instance is found by type on first use and cached per world; the
// base adds no creation step, so each subclass makes its own object persistent where it needs to.
template <class T>
class SingletonComponent : public engine::Component {
 public:
  // The single live instance of T, or nullptr (logged as the type name followed by " is not found"). A
  // destroyed instance counts as absent, and a miss is not remembered: the next call searches again.
  static T* Instance() {
    engine::Ref<T>& cached = instance_.get();
    if (cached) return cached.get();
    cached = engine::Object::FindObjectOfType<T>();
    if (!cached) engine::Debug::LogError(detail::TypeName(typeid(T)) + " is not found");
    return cached.get();
  }

 private:
  static inline engine::WorldStatic<engine::Ref<T>> instance_;
};

}  // namespace brontel
