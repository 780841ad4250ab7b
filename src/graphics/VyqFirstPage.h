#pragma once
// The first page of a layer document: the page every layer of a project or title lives on.
class TVyqPage;
class TVyqView;

// Null for no view, no pages, or a first item that is not a page.
TVyqPage *FirstPage(TVyqView *View);
