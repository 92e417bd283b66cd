/*
 * Forwards a record's operations to the current BackendClient and hands over the completion. Each
 * call passes a shared pointer to the object itself, so the object must already be owned by a
 * shared_ptr, as New arranges.
 */
#include "services/backend/data_object.h"

#include "services/backend/backend_client.h"

namespace backend {

std::shared_ptr<DataObject> DataObject::New(std::string className) {
  auto object = std::make_shared<DataObject>();
  object->className_ = std::move(className);
  return object;
}

void DataObject::Save(Done done) {
  BackendClient::Current().Save(std::static_pointer_cast<DataObject>(shared_from_this()), std::move(done));
}

void DataObject::Fetch(Done done) {
  BackendClient::Current().Fetch(std::static_pointer_cast<DataObject>(shared_from_this()), std::move(done));
}

void DataObject::Delete(Done done) {
  BackendClient::Current().Delete(std::static_pointer_cast<DataObject>(shared_from_this()), std::move(done));
}

}  // namespace backend
