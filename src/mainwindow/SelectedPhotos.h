#pragma once
// The selected photos of the photo list, in its order, as the batch of a transfer window
// takes them as it starts: each photo's file, the name it is published under and the name
// the batch's messages give it, and its comment, author and date.
#include "preparation/PhotoBatch.h"

#include <vector>

class MyFile_LBNodeArray;

std::vector<ModulePrepPhoto::PhotoBatch::Photo> SelectedPhotos(const MyFile_LBNodeArray& photos);
