#pragma once

#include <memory>
#include <string>

#include "services/backend/callbacks.h"
#include "services/backend/record.h"

namespace backend {

// A record of a data-store class ("Ranking"). Any client of the application may read and write these.
class DataObject : public Record {
 public:
  static std::shared_ptr<DataObject> New(std::string className);

  const std::string& ClassName() const { return className_; }

  // Creates the record when the service does not hold it, otherwise sends the pending changes; with none
  // pending, `done` runs at once, inside this call.
  void Save(Done done = {});
  // Replaces the fields with the service's copy; local changes not yet saved are dropped.
  void Fetch(Done done = {});
  void Delete(Done done = {});

 private:
  friend class BackendClient;

  std::string className_;
};

}  // namespace backend
