/*
 * Carries a single JSON flag, false until something sets it.
 */
#pragma once

#include "platform/json/Json.h"

namespace account {

struct CodeUseStatus {
    bool HasUsedCode = false;
    TARROWIN_JSON_FIELDS(CodeUseStatus, HasUsedCode)
};

}  // namespace account
