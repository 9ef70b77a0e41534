#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cards/RowInformation.h"
#include "platform/core/Result.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/random/Random.h"

namespace cards {

// One reel: a vertical strip of symbol rows, moved a whole number of units per frame at the end of the
// frame, looping by jumping back one loop at the reset line (BottomReset) and stopping exactly on a
// chosen symbol. Which symbol shows is read through the reel's payline (SlotController).
//
// The strip offset is the y of the strip's anchored position, with the strip's pivot on its bottom
// edge; "down" decreases it. Rows are stacked from the strip's top edge, the first row on top, one row
// pitch apart, so at offset y row r (of R rows) spans y + pitch × (R − 1 − r) upwards. With that, the
// stop offset of rowSpritesNames index k puts its row's centre 1 unit below the strip's anchor line,
// and a start offset puts a row's centre on it, whatever the number of rows: the payline sits there.
class SlotSpinner : public platform::Behaviour<SlotSpinner> {
  public:
    static constexpr int kRowPitch = 150;
    // Loops at full speed before the reel heads for its stop.
    static constexpr int kFullLoops = 2;

    // Where a freshly built strip may rest: a from 1 to (number of rows) − 1.
    static constexpr int StartOffset(int a) { return -(kRowPitch * a + 75); }
    // Where the row named by rowSpritesNames[k] is on the payline.
    static constexpr int StopOffset(int k) { return -(kRowPitch * k + 226); }

    // ---- settings
    // A normal symbol row and the restart row (which also carries BottomReset); both carry ImageInfo
    // and a trigger collider.
    platform::Ref<platform::GameObject> rowTemplate;
    platform::Ref<platform::GameObject> restartRowTemplate;
    // Shuffles, start offsets and speeds come from here; the game's default source when null.
    platform::Random* random = nullptr;
    // The picture a symbol's rows show, by the symbol's own name, where it differs from that name (art
    // from a loaded bundle); rows keep the symbol's name for stops and payline reads.
    std::map<std::string, std::string> shownPictures;

    // ---- run-time
    bool spinning = false;
    // Loops completed in the current phase; raised by the reset line.
    int32_t spinsDone = 0;
    // Symbol names in stop order: index k names the row that StopOffset(k) puts on the payline.
    std::vector<std::string> rowSpritesNames;

    // Builds the strip from at least three symbols, after removing any rows it had. Shuffles `rows` in
    // place, so reels set up one after the other from one list each get their own order.
    platform::Status SetUpRows(std::vector<RowInformation>& rows);
    // Spins and stops on the row showing the named picture. Refused (nothing moves) for a name the
    // strip does not show, while already spinning, and on an inactive reel.
    platform::Status StartSpin(const std::string& wantedspriteName);
    // Destroys every row at once, last first, and forgets the names; a spin in progress ends.
    void ClearRows();

    float offset() const;
    // Sets the strip offset, keeping the horizontal position.
    void SetOffset(float offset);
    // How far the strip moves in one loop: the pitch times the number of symbols. Two offsets one loop
    // apart show the same pictures wherever the restart row is in sight, since the strip's last three
    // rows repeat its first three. 0 while the strip has no rows.
    int loopLength() const { return kRowPitch * loopRows_; }

    void RemapReferences(const platform::CloneMap& map) override;

  protected:
    // A deactivated reel's routines are gone; it must not look as if it were still spinning.
    void OnDisable() override;

  private:
    platform::Random& Rng() const;
    platform::GameObject* AppendRow(const platform::GameObject& rowTemplateObject,
                                    const RowInformation& symbol, int index);
    void MoveDown(int units);
    platform::Routine Spin(int stopOffset, int speed);
    platform::Routine OvershootAndSettle(int speed, int stopOffset);

    int loopRows_ = 0;
};

}  // namespace cards
