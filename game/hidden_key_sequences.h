#pragma once
// The four hidden key sequences, six game keys each. Every one starts with
// star and pound, which no menu or play action uses, so that no ordinary
// play types one by chance.

#include <cstdint>

#include "framework/cvlib.h"

namespace hidden_key_sequences {

inline constexpr int32_t kLength = 6;

// Checked by the main menu: unlocks (A) and item gifts (B).
inline constexpr int32_t kSequenceA[kLength] = {CvLib::kKeyStar,  CvLib::kKeyPound, CvLib::kKeyUp,
                                                CvLib::kKeyUp,    CvLib::kKeyDown,  CvLib::kKeyDown};
inline constexpr int32_t kSequenceB[kLength] = {CvLib::kKeyStar,  CvLib::kKeyPound, CvLib::kKeyLeft,
                                                CvLib::kKeyRight, CvLib::kKeyLeft,  CvLib::kKeyRight};
// Checked during play: nobody sees the player; the player takes no damage.
// Each ends on a key the other does not end on, and neither ends on its own
// first key, so that one typed after the other needs no extra key.
inline constexpr int32_t kBlind[kLength] = {CvLib::kKeyStar, CvLib::kKeyPound, CvLib::kKeyStar,
                                            CvLib::kKeyPound, CvLib::kKeyUp,   CvLib::kKeyUp};
inline constexpr int32_t kInvulnerable[kLength] = {CvLib::kKeyStar, CvLib::kKeyPound, CvLib::kKeyStar,
                                                   CvLib::kKeyPound, CvLib::kKeyDown, CvLib::kKeyDown};

}  // namespace hidden_key_sequences
