#pragma once

#include <stdexcept>

namespace tavoru {

// A stored text that is not the JSON form of a record (bad JSON, a missing required key, a wrong type).
class RecordFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tavoru
