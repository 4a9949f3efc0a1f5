/*
 * Hides the object through a delayed call naming the registered operation.
 */
#include "game/story/set_false_me.h"

void SetFalseMe::OnEnable() { Invoke("SetFalse", time); }

void SetFalseMe::SetFalse() { gameObject().SetActive(false); }
