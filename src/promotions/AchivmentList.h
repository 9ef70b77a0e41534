/*
 * Holds a JSON list of achievement entries and finds one by name with a front-to-back search.
 */
#pragma once

#include <string_view>
#include <vector>

#include "platform/json/Json.h"
#include "promotions/Achievementnfo.h"

namespace promotions {

struct AchivmentList {
    std::vector<Achievementnfo> Achievements;
    TARROWIN_JSON_FIELDS(AchivmentList, Achievements)

    Achievementnfo* Find(std::string_view name) {
        for (Achievementnfo& entry : Achievements) {
            if (entry.achievementsName == name) {
                // Points into the vector, so adding entries can invalidate it.
                return &entry;
            }
        }
        return nullptr;
    }
};

}  // namespace promotions
