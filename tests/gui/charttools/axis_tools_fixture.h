/*
 * Test helper that builds a ChartPanel holding `count` axis tools. Tool i gets InitOrder i, is
 * parented to the chart, and is bound to a new custom axis of that chart.
 */
#pragma once
// A chart with a number of bound axis tools, in InitOrder 0, 1, 2, ...

#include "chart/chart_panel.h"
#include "charttools/axis_control_tool.h"

#include <memory>
#include <vector>

namespace rizud::test {

struct Axes {
    ChartPanel chart;
    std::vector<std::unique_ptr<TAxisControlToolEx>> tools;

    explicit Axes(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto tool = std::make_unique<TAxisControlToolEx>();
            tool->SetInitOrder(uint8_t(i));
            tool->SetParentChart(&chart);
            tool->BindAxis(chart.addCustomAxis());
            tools.push_back(std::move(tool));
        }
    }
    TAxisControlToolEx& operator[](int i) { return *tools[size_t(i)]; }
};

} // namespace rizud::test
