#pragma once
// What painting may use of the data views: the value and tick texts, axis helpers and label
// choice of the series charts (chart_axis.h) and the tooltip a hovered chart builds and attaches
// (chart_tooltip.h).

#include "vorn/data_view/chart_axis.h"
#include "vorn/data_view/chart_tooltip.h"
