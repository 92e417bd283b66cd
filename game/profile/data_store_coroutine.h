#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "services/backend/data_object.h"
#include "services/backend/error.h"
#include "services/backend/query.h"

namespace brontel {

// Waits on the backend's data-store calls. Each operation returns a routine that issues its call at its first
// step (a routine never run issues none), yields nothing each frame until the completion has run, then yields
// the call's result once and ends. A failed call hands its error to `errorCallback` and still completes
// normally: a find yields an empty list, a count 0, a save the unsaved record. No time-out, no retry.
class DataStoreCoroutine : public engine::Component {
 public:
  using ErrorCallback = std::function<void(const backend::Error& error)>;
  using Records = std::vector<std::shared_ptr<backend::DataObject>>;

  engine::Routine<Records> FindAsyncCoroutine(backend::Query query, ErrorCallback errorCallback);
  engine::Routine<std::shared_ptr<backend::DataObject>> SaveAsyncCoroutine(
      std::shared_ptr<backend::DataObject> record, ErrorCallback errorCallback);
  engine::Routine<int> CountCoroutine(std::string className, ErrorCallback errorCallback);
  // These two yield no value: they end once the call has completed.
  engine::Routine<> FetchAsyncCoroutine(std::shared_ptr<backend::DataObject> record,
                                        ErrorCallback errorCallback);
  engine::Routine<> DeleteAsyncCoroutine(std::shared_ptr<backend::DataObject> record,
                                         ErrorCallback errorCallback);
};

}  // namespace brontel
