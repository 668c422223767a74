/*
 * Each helper tests its template argument at compile time, by base class or by a requires
 * expression that names the wanted call, and the branch not taken is never instantiated. A missing
 * ability thus becomes a no-op, a null or false result, or a fallback built from the platform's
 * menu classes. Menus go in the order AddMenu, AddItem, ShowMenu, because the fallback keeps its
 * bar in MainFrameMenu, outside the window, until ShowMenu attaches it.
 */
#pragma once

// Calls into the grid control and the menu window that compile against the version of each that
// is present, so that the shell builds and runs while those grow their full interfaces.

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <View.h>
#include <Window.h>

#include <type_traits>

#include "MatrixFunctionality.h"
#include "alControl.h"
#include "alNormalWindow.h"
#include "alScrollControl.h"

namespace grid_bridge {

template <typename Grid>
void AddToWindow(BWindow* window, Grid* grid)
{
	if constexpr (std::is_base_of_v<BView, Grid>)
		window->AddChild(grid);
}

template <typename Grid>
void RemoveFromWindow(Grid* grid)
{
	if constexpr (std::is_base_of_v<BView, Grid>)
		grid->RemoveSelf();
}

template <typename Grid>
alScrollControl* AttachScrollBars(Grid* grid)
{
	// Callers must accept null, which a grid not derived from alControl gets.
	if constexpr (std::is_base_of_v<alControl, Grid>)
		return new alScrollControl(grid, true, true);
	else
		return nullptr;
}

template <typename Grid>
void Redraw(Grid* grid)
{
	if constexpr (std::is_base_of_v<BView, Grid>)
		grid->Invalidate();
}

template <typename Grid>
void MirrorMajor(Grid* grid)
{
	if constexpr (requires { grid->SpiegelnHaupt(); })
		grid->SpiegelnHaupt();
}

template <typename Grid>
void MirrorMinor(Grid* grid)
{
	if constexpr (requires { grid->SpiegelnNeben(); })
		grid->SpiegelnNeben();
}

template <typename Grid>
void Clear(Grid* grid)
{
	if constexpr (requires { grid->ClearMatrix(); })
		grid->ClearMatrix();
}

template <typename Grid>
void SwitchMode(Grid* grid)
{
	if constexpr (requires { grid->SwitchMode(); })
		grid->SwitchMode();
}

// False when the grid cannot calculate yet.
template <typename Grid>
bool Run(Grid* grid, alNormalWindow* window)
{
	// True says only that the call was made; whatever the grid's Run returns is dropped.
	if constexpr (requires { grid->Run(window); }) {
		grid->Run(window);
		return true;
	} else {
		return false;
	}
}

template <typename Window>
BMenu* AddMenu(Window* window, const char* title)
{
	if constexpr (requires { window->AddMenuToFrame(title); }) {
		return window->AddMenuToFrame(title);
	} else {
		// The first menu creates the bar and later ones join it, so MainFrameMenu must start out
		// null.
		if (window->MainFrameMenu == nullptr)
			window->MainFrameMenu = new BMenuBar(BRect(0, 0, 10, 10), "menu");
		auto* menu = new BMenu(title);
		window->MainFrameMenu->AddItem(menu);
		return menu;
	}
}

template <typename Window>
void AddItem(Window* window, const char* label, BMessage* message, BMenu* menu)
{
	if constexpr (requires { window->AddItemToMenu(label, message, menu); })
		window->AddItemToMenu(label, message, menu);
	else
		menu->AddItem(new BMenuItem(label, message));
}

template <typename Window>
void ShowMenu(Window* window)
{
	// The fallback attaches the bar itself, so it may run only once per window: a view that has a
	// parent cannot be added again.
	if constexpr (requires { window->ShowMenu(); })
		window->ShowMenu();
	else if (window->MainFrameMenu != nullptr)
		window->AddChild(window->MainFrameMenu);
}

}  // namespace grid_bridge
