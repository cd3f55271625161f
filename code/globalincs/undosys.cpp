#include "globalincs/undosys.h"

undo_result Undo_stack::revert()
{
	undo_result result{nullptr, nullptr};
	if (m_reverse) {
		for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
			result = (*it)->revert();
		}
	} else {
		for (auto& item : m_items) {
			result = item->revert();
		}
	}
	m_reverse = !m_reverse;
	return result;
}

void Undo_stack::clear()
{
	m_items.clear();
}

size_t Undo_system::save_stack(Undo_stack& stack)
{
	if (stack.empty()) {
		return 0;
	}
	clear_redo();
	auto step = std::make_unique<Undo_stack>();
	step->m_items = std::move(stack.m_items);
	step->m_reverse = stack.m_reverse;
	stack.m_items.clear();
	m_undo.push_back(std::move(step));
	trim();
	return m_undo.size();
}

undo_result Undo_system::undo()
{
	if (m_undo.empty()) {
		return {nullptr, nullptr};
	}
	const undo_result result = m_undo.back()->revert();
	m_redo.push_back(std::move(m_undo.back()));
	m_undo.pop_back();
	return result;
}

void Undo_system::clear()
{
	clear_redo();
	m_undo.clear();
}

void Undo_system::clear_redo()
{
	m_redo.clear();
}

void Undo_system::trim()
{
	while (m_undo.size() > m_max_size) {
		m_undo.pop_front();
	}
	while (m_redo.size() > m_max_size) {
		m_redo.pop_front();
	}
}
