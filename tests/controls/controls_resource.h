/*
 * Gives the id of the bitmap strip that the image-list tests load as a resource.
 */
#pragma once
#define IDB_CONTROLS_STRIP 201
