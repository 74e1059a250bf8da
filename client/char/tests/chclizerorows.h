#pragma once
// The receive rows whose all-zero record the character client refuses as a
// protocol error: skill 0 (208, 209), a skill replacing itself (213), no
// copies (219).

inline bool CharMsgZeroIsBroken (unsigned id) {
    return id == 208 || id == 209 || id == 213 || id == 219;
}
