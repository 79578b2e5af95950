#pragma once
// What the thermometer panel asks of the thermometer's curve. The process chart implements it; the panel
// gets it at construction.

class ThermoCurve {
public:
    virtual ~ThermoCurve() = default;

    // A reading to chart (the thermometer on-line, or any reading under the full service level): the marker
    // times, one point labelled with the poll slot's time, the marked range, the drawing rules and the
    // five-minute unsaved rule.
    virtual void ReadingSample(double value) = 0;
};
