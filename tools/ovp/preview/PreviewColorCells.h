// PreviewColorCells: stand-ins for the two colour rows a bundle takes from its colour component
// ("OvColorDisplayCell" for one colour, "OvGradientDisplayCell" for a gradient), which the
// library only finds by name. That component is not part of a bundle folder, so `ovp page` and
// the web preview bring their own: a row of either class shows its colour string on the right,
// answers previewColor / previewColors from the row's value (a colour string, or colour strings
// joined by ","), and, as the component's cells do, becomes its row's target, handing the
// row's reads and writes on to the page that shows it. A firm press on such a row then previews
// the colour or the gradient page.
//
// install() registers the classes by name; nothing else names them. Main thread only.
#pragma once

namespace ovp::preview {

class PreviewColorCells {
public:
    static void install();
};

}  // namespace ovp::preview
