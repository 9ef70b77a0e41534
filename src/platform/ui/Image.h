#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace platform::ui {

// A picture, by name, tinted by its colour. An empty name draws a plain rectangle of the colour.
class Image : public Behaviour<Image, Graphic> {
  public:
    std::string sprite;
};

}  // namespace platform::ui
