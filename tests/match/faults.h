#pragma once

#include <ostream>

#include "match/fault.h"

namespace twoply {

// A fault as a test's failure shows it: its kind's number and the fields
// that place it.
inline std::ostream& operator<<(std::ostream& out, const MatchFault& fault) {
    return out << "fault " << static_cast<int>(fault.kind) << " file '" << fault.file << "' line "
               << fault.line << " column " << fault.column << " member '" << fault.member
               << "' key '" << fault.key << "' text '" << fault.text << "' detail '"
               << fault.detail.substr(0, 80) << "'";
}

}  // namespace twoply
