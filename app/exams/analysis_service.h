#pragma once
// The analysis of a ranked score sheet: analysis_<table> built from the
// template 分析报表1, with class rows and category rows and, per subject and
// named total, the number of candidates, rates, average, top score, the
// percentage bands and (totals of class rows) the counts among the category's
// best K1..K7.
#include <QString>
#include <functional>

#include "app/core/app_state.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"

namespace sa::exams {

// "analysis_<table>".
QString analysisTableName(const QString& table);

// Whether the sheet's analysis is current: ranked, analysed, and the analysis
// table holds one row per class and per category of the sheet.
bool analysisIsCurrent(db::Connection& db, const SheetRow& sheet);

// Builds analysis_<table> anew and marks the sheet analysed ('1') when every
// step succeeded. Progress texts go to `progress`; failures are shown through
// `prompt` with their texts. True on success.
//
// The sheet, the class names and the full marks are read once and the
// statistics computed here; the table is filled under a private name and
// swapped in whole, so other workstations see the old analysis or the new
// one, never a half-built table, and a failure leaves the old one as it was.
// Every statistic counts only scores above 0 (absent candidates are 0);
// the excellence and pass thresholds are exact whole numbers, the percentage
// bands exact to the tenth (analysis_settings.h). Category rows are one per
// grade and category of the sheet, each over its own candidates, and
// a class's best-K counts are taken within its grade and category in the
// ranking's order (total, rankingTieBreaks()).
bool buildAnalysis(core::AppState& state, ui::Prompt& prompt, const SheetRow& sheet,
                   const std::function<void(const QString&)>& progress = {});

// What the analysis views check before reading the analysis: full marks for
// every category of the sheet (else the question that offers the full-mark
// window), the sheet ranked (else "该登分表没有排序，请先排序。"), and the
// analysis current (else it is built here).
enum class AnalysisReady { Ready, OpenFullMarks, NotReady };
AnalysisReady prepareAnalysis(core::AppState& state, ui::Prompt& prompt, const SheetRow& sheet,
                              const std::function<void(const QString&)>& progress = {});

}  // namespace sa::exams
