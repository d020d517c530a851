// The editor's own operations on the timing, signal and flow pages: the page
// builders, the option updaters and the pickers that callers reach through
// the editor. Pages are built on first use and keep their logic; these
// members build the page when needed and hand the call on.
#include "instruction_editor/instruction_editor.h"


#include "instruction_editor/axis_pages.h"
#include "instruction_editor/data_pages.h"
#include "instruction_editor/flow_pages.h"
#include "instruction_editor/record_page.h"
#include "instruction_editor/signal_choices.h"
#include "instruction_editor/signal_pages.h"
#include "instruction_editor/timing_pages.h"

namespace {

template <typename Page>
Page* pageOf(const InstructionEditor& editor, int type)
{
    return qobject_cast<Page*>(editor.page(type));
}

}  // namespace

void InstructionEditor::createWaitPanel() { page(Wait); }
void InstructionEditor::createTriggerPanel() { page(Trigger); }
void InstructionEditor::createDelayPanel() { page(Delay); }
void InstructionEditor::createConditionPanel() { page(Condition); }
void InstructionEditor::createCountPanel() { page(Count); }
void InstructionEditor::createCombCountPanel() { page(CombCount); }
void InstructionEditor::createJumpPanel() { page(Jump); }
void InstructionEditor::createStopPanel() { page(Stop); }
void InstructionEditor::createIfPanel() { page(If); }
void InstructionEditor::createHoldPanel() { page(Hold); }
void InstructionEditor::createControlPanel() { page(Control); }
void InstructionEditor::createClockPanel() { page(Clock); }
void InstructionEditor::createMotionPanel() { page(Motion); }
void InstructionEditor::createInterpolationPanel() { page(Interpolation); }
void InstructionEditor::createLogicPanel() { page(Logic); }
void InstructionEditor::createCombLogicPanel() { page(CombLogic); }
void InstructionEditor::createEncodePanel() { page(Encode); }
void InstructionEditor::createFpgaPanel() { page(Fpga); }

void InstructionEditor::onInterpolationModeChanged(int index)
{
    if (auto* interpolation = pageOf<InterpolationPage>(*this, Interpolation))
        interpolation->onModeChanged(index);
}

void InstructionEditor::createFrameLoopPanel()
{
    // One builder for both pages of the frame family: frame loop and pipe.
    page(FrameLoop);
    page(Pipe);
}

void InstructionEditor::onWaitObjectTypeChanged(int /*index*/)
{
    if (auto* wait = pageOf<WaitPage>(*this, Wait))
        wait->onObjectTypeChanged();
}

void InstructionEditor::updateWaitSignalOptions()
{
    if (auto* wait = pageOf<WaitPage>(*this, Wait))
        wait->updateSignalOptions();
}

void InstructionEditor::updateObjectStateOptions()
{
    if (auto* wait = pageOf<WaitPage>(*this, Wait))
        wait->updateObjectStateOptions();
}

void InstructionEditor::applySensorStateOptions(QComboBox* sensorCombo, QComboBox* stateCombo)
{
    fillSensorStates(sensorCombo, stateCombo, SignalChoices(pageContext->node(), pageContext->devices()));
}

void InstructionEditor::onWaitSensorChanged()
{
    if (auto* wait = pageOf<WaitPage>(*this, Wait))
        applySensorStateOptions(wait->signalCombo, wait->stateCombo);
}

void InstructionEditor::onConditionSensorChanged()
{
    if (auto* condition = pageOf<ConditionPage>(*this, Condition))
        applySensorStateOptions(condition->signalCombo, condition->stateCombo);
}

void InstructionEditor::onTriggerObjectTypeChanged(int /*index*/)
{
    if (auto* trigger = pageOf<TriggerPage>(*this, Trigger))
        trigger->onObjectTypeChanged();
}

void InstructionEditor::onTriggerPortModeChanged(int mode)
{
    if (auto* trigger = pageOf<TriggerPage>(*this, Trigger))
        trigger->onPortModeChanged(mode);
}

void InstructionEditor::updateTriggerObjectOptions()
{
    if (auto* trigger = pageOf<TriggerPage>(*this, Trigger))
        trigger->updateObjectOptions();
}

void InstructionEditor::updateTriggerSignalOptions()
{
    if (auto* trigger = pageOf<TriggerPage>(*this, Trigger))
        trigger->updateSignalOptions();
}

void InstructionEditor::updateTriggerMultiPortObjectOptions()
{
    if (auto* trigger = pageOf<TriggerPage>(*this, Trigger))
        trigger->updateMultiPortObjectOptions();
}

void InstructionEditor::onConditionObjectTypeChanged(int /*index*/)
{
    if (auto* condition = pageOf<ConditionPage>(*this, Condition))
        condition->onObjectTypeChanged();
}

void InstructionEditor::updateConditionSignalOptions()
{
    if (auto* condition = pageOf<ConditionPage>(*this, Condition))
        condition->updateSignalOptions();
}

void InstructionEditor::onConditionObjectChanged()
{
    if (auto* condition = pageOf<ConditionPage>(*this, Condition))
        condition->onObjectChanged();
}

void InstructionEditor::onIfObjectTypeChanged(int /*index*/)
{
    if (auto* test = pageOf<IfPage>(*this, If))
        test->onObjectTypeChanged();
}

void InstructionEditor::updateIfSignalOptions()
{
    if (auto* test = pageOf<IfPage>(*this, If))
        test->updateSignalOptions();
}

void InstructionEditor::refreshDelayUnitDisplay()
{
    // The project's delay unit may have changed since the page was last shown.
    if (nodeHooks.delayUnitMs)
        setDelayUnit(nodeHooks.delayUnitMs());
}

void InstructionEditor::refreshClockSummary()
{
    if (auto* clock = pageOf<ClockPage>(*this, Clock))
        clock->refreshSummary();
}
