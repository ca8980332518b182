#pragma once
// A colour of the image classes, its components from 0 to 1.
class GMColorRGBMBS {
public:
    GMColorRGBMBS(double red, double green, double blue) : red_(red), green_(green), blue_(blue) {}

    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }

private:
    double red_, green_, blue_;
};
