/*
 * Gives TInput its constructor and destructor; all reading is TInputLinux's.
 */
#include "console/m_Input.h"

TInput::TInput() = default;
TInput::~TInput() = default;
