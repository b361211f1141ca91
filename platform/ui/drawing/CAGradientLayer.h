// CAGradientLayer: a layer that shows a gradient: its colours in order (colour objects
// stand for the platform's colour references), their locations, and the start and end
// points in the unit square (vertical from top to bottom by default).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/views/CALayer.h"

namespace ovp {

class UIColor;

class CAGradientLayer : public CALayer {
    OVP_CLASS(CAGradientLayer, CALayer)
public:
    static std::shared_ptr<CAGradientLayer> layer() { return std::make_shared<CAGradientLayer>(); }

    const std::vector<std::shared_ptr<UIColor>>& colors() const { return colors_; }
    void setColors(std::vector<std::shared_ptr<UIColor>> colors) { colors_ = std::move(colors); }
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations) { locations_ = std::move(locations); }
    CGPoint startPoint() const { return startPoint_; }
    void setStartPoint(CGPoint point) { startPoint_ = point; }
    CGPoint endPoint() const { return endPoint_; }
    void setEndPoint(CGPoint point) { endPoint_ = point; }
    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }

private:
    std::vector<std::shared_ptr<UIColor>> colors_;
    std::vector<double> locations_;
    CGPoint startPoint_{0.5, 0};
    CGPoint endPoint_{0.5, 1};
    std::string type_ = "axial";
};

}  // namespace ovp
