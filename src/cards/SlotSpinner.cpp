#include "cards/SlotSpinner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>

#include "cards/BottomReset.h"
#include "cards/ImageInfo.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace cards {
namespace {

constexpr int kMinimumRows = 3;
// Rows appended after the shuffled ones: copies of the first three, so the jump back is seamless.
constexpr int kCopiedRows = 3;

platform::Status Refuse(const std::string& reel, const std::string& problem) {
    std::string message = fmt::format("Reels - {}: {}", reel, problem);
    platform::log::Error(message);
    return platform::Error{std::move(message)};
}

}  // namespace

platform::Random& SlotSpinner::Rng() const {
    return random ? *random : platform::Random::Default();
}

float SlotSpinner::offset() const {
    return rectTransform()->anchoredPosition().y;
}

void SlotSpinner::SetOffset(float value) {
    platform::RectTransform& rect = *rectTransform();
    rect.SetAnchoredPosition({rect.anchoredPosition().x, value});
}

void SlotSpinner::MoveDown(int units) {
    SetOffset(offset() - static_cast<float>(units));
}

void SlotSpinner::RemapReferences(const platform::CloneMap& map) {
    map.Remap(rowTemplate);
    map.Remap(restartRowTemplate);
}

void SlotSpinner::OnDisable() {
    spinning = false;
}

platform::Status SlotSpinner::SetUpRows(std::vector<RowInformation>& rows) {
    const int count = static_cast<int>(rows.size());
    if (count < kMinimumRows) {
        return Refuse(name(), fmt::format("a strip needs at least {} symbols, got {}", kMinimumRows, count));
    }
    if (!rectTransform()) {
        return Refuse(name(), "the strip has no screen rectangle");
    }
    const bool templatesReady = rowTemplate && restartRowTemplate && rowTemplate->GetComponent<ImageInfo>() &&
                                restartRowTemplate->GetComponent<ImageInfo>() &&
                                restartRowTemplate->GetComponent<BottomReset>();
    if (!templatesReady) {
        return Refuse(name(), "the row templates need an ImageInfo each, and the restart row a BottomReset");
    }
    ClearRows();

    platform::Random& rng = Rng();
    for (int i = 0; i < count - 1; ++i) {
        std::swap(rows[i], rows[rng.RangeInt(i, count)]);
    }
    for (int i = 0; i < count; ++i) {
        platform::GameObject* row = AppendRow(i == 1 ? *restartRowTemplate : *rowTemplate, rows[i], i);
        if (i >= 2) {
            rowSpritesNames.push_back(row->GetComponent<ImageInfo>()->nameImage);
        }
    }
    for (int i = 0; i < kCopiedRows; ++i) {
        platform::GameObject* row = AppendRow(*rowTemplate, rows[i], count + i);
        if (i < kCopiedRows - 1) {
            rowSpritesNames.push_back(row->GetComponent<ImageInfo>()->nameImage);
        }
    }
    std::reverse(rowSpritesNames.begin(), rowSpritesNames.end());

    loopRows_ = count;
    const int stripRows = count + kCopiedRows;
    platform::RectTransform& strip = *rectTransform();
    strip.SetSizeDelta({strip.sizeDelta().x, static_cast<float>(kRowPitch * stripRows)});
    SetOffset(static_cast<float>(StartOffset(rng.RangeInt(1, stripRows))));
    return {};
}

platform::GameObject* SlotSpinner::AppendRow(const platform::GameObject& rowTemplateObject,
                                             const RowInformation& symbol, int index) {
    platform::GameObject& row = world().Instantiate(rowTemplateObject, &gameObject());
    if (platform::RectTransform* rect = row.rectTransform()) {
        // Hung from the strip's top edge, one pitch per row.
        rect->SetAnchors({0.5f, 1}, {0.5f, 1});
        rect->SetPivot({0.5f, 1});
        rect->SetAnchoredPosition({0, -static_cast<float>(kRowPitch * index)});
    }
    auto shown = shownPictures.find(symbol.rowImage);
    row.GetComponent<ImageInfo>()->Initialise(symbol,
                                              shown == shownPictures.end() ? symbol.rowImage : shown->second);
    return &row;
}

void SlotSpinner::ClearRows() {
    if (spinning) {
        StopAllCoroutines();
        spinning = false;
    }
    platform::GameObject& strip = gameObject();
    while (strip.childCount() > 0) {
        world().DestroyImmediate(*strip.GetChild(strip.childCount() - 1));
    }
    rowSpritesNames.clear();
    loopRows_ = 0;
}

platform::Status SlotSpinner::StartSpin(const std::string& wantedspriteName) {
    if (spinning) {
        return Refuse(name(), "already spinning");
    }
    if (!gameObject().activeInHierarchy()) {
        return Refuse(name(), "an inactive reel cannot spin");
    }
    // Takes the first match, so a name held by two rows stops at the lower one.
    auto found = std::find(rowSpritesNames.begin(), rowSpritesNames.end(), wantedspriteName);
    if (found == rowSpritesNames.end()) {
        return Refuse(name(), fmt::format("no row shows '{}', so there is no stop for it", wantedspriteName));
    }
    const int stopIndex = static_cast<int>(found - rowSpritesNames.begin());
    spinning = true;
    spinsDone = 0;
    StartCoroutine(Spin(StopOffset(stopIndex), Rng().RangeInt(50, 80)));
    return {};
}

// Every move happens at the end of a frame, once per frame, so a move shows in the next frame and the
// physics sees it at its next step.
platform::Routine SlotSpinner::Spin(int stopOffset, int speed) {
    co_await platform::WaitForEndOfFrame();
    while (spinsDone < kFullLoops) {
        MoveDown(speed);
        co_await platform::WaitForEndOfFrame();
    }
    spinsDone = 0;
    int distance = stopOffset - static_cast<int>(std::trunc(offset()));
    // The jump back keeps wherever the restart row was caught, so the strip can land just below the
    // first stop. It then heads for the same picture one loop further down; the reset line brings it
    // back on the way, and the reel stops where it would have.
    if (distance > 0) {
        distance -= loopLength();
    }
    const int minimumSpeed = Rng().RangeInt(15, 20);
    // The distance is negative, the stop lying below the strip; the speed then falls by one a frame
    // down to the minimum.
    int counter = 0;
    while (counter < std::abs(distance)) {
        if (distance < 200 && speed > minimumSpeed) {
            --speed;
        }
        MoveDown(speed);
        counter += speed;
        co_await platform::WaitForEndOfFrame();
    }
    StartCoroutine(OvershootAndSettle(speed, stopOffset));
}

platform::Routine SlotSpinner::OvershootAndSettle(int speed, int stopOffset) {
    constexpr int kOvershoot = 100;
    constexpr int kSlowestSettle = 5;
    int counter = 0;
    while (counter < kOvershoot) {
        MoveDown(speed);
        counter += speed;
        co_await platform::WaitForEndOfFrame();
    }
    counter = kOvershoot;
    // Continuing with speed 51 from -535: two moves down reach -637, then 51 and 50 back up reach
    // -536, since this loop starts from 100 and not from the 102 travelled. The last assignment
    // closes the remaining 10 units to -526.
    while (counter > 0) {
        MoveDown(-speed);
        counter -= speed;
        if (speed > kSlowestSettle) {
            --speed;
        }
        co_await platform::WaitForEndOfFrame();
    }
    // Whatever speed was left, the reel ends exactly on its stop.
    SetOffset(static_cast<float>(stopOffset));
    spinning = false;
}

}  // namespace cards
