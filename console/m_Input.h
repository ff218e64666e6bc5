// The keyboard reader the console layer instantiates.
#pragma once

#include "console/m_Input_Linux.h"

class TInput : public TInputLinux {
 public:
  TInput();
  ~TInput() override;
};
